#!/usr/bin/perl
# A stand-in for the MediaRemoteAdapter script on machines without MediaRemote.
#
#   mediaremote-adapter.pl FRAMEWORK stream [OPTION...]
#   mediaremote-adapter.pl FRAMEWORK send COMMAND
#
# It never reads standard input. Every invocation first appends one line to
# FRAMEWORK/invocations when that file or pipe exists: its process id, where its standard
# input and output lead, its script path and its arguments, separated by tabs.
# "send" then plays FRAMEWORK/send-scenario when it exists, and exits with 0. "stream" plays
# FRAMEWORK/scenario, one step a line:
#
#   line TEXT      writes TEXT and a line feed
#   write TEXT     writes TEXT after the escapes \n, \r, \t and \\, and no line feed
#   file PATH      writes the bytes of the file PATH as they are
#   ignore-term    ignores SIGTERM from here on
#   spawn-holder   starts a process that ignores SIGTERM and holds (as "hold"), keeping the
#                  standard streams open
#   close-output   closes standard output
#   hold           waits until a signal ends it or the process that started it is gone
#   await PATH     waits until the file PATH exists, then goes on (otherwise as "hold")
#   exit CODE      exits with CODE
#   signal NAME    ends itself with the signal NAME
#
# After the last step it exits with 0. Without a scenario it says that this machine has no
# MediaRemote and exits with 1. It never outlives the process that started it by more than a
# moment, and never any step by more than two minutes, so that it leaves no orphan behind.
use strict;
use warnings;
use Fcntl qw(O_WRONLY O_APPEND O_NONBLOCK);

my $parent = getppid();
my ($framework, $function, @rest) = @ARGV;
die "usage: $0 FRAMEWORK stream|send ...\n" unless defined $framework && defined $function;

record_invocation("$framework/invocations");
if ($function eq 'send') {
  exit 0 unless -e "$framework/send-scenario";
  play(read_steps("$framework/send-scenario"));
  exit 0;
}
die "$0: unknown function $function\n" unless $function eq 'stream';

my @steps = read_steps("$framework/scenario")
  or do { print STDERR "mediaremote-adapter: MediaRemote is not available here\n"; exit 1 };
play(@steps);
exit 0;

sub read_steps {
  my ($path) = @_;
  open(my $in, '<', $path) or return ();
  my @lines = <$in>;
  close $in;
  return @lines ? @lines : ('#');
}

sub play {
  binmode STDOUT;
  for my $step (@_) {
    $step =~ s/\r?\n\z//;
    next if $step eq '' || $step =~ /^#/;
    my ($op, $arg) = split / /, $step, 2;
    $arg //= '';
    if    ($op eq 'line')         { emit("$arg\n") }
    elsif ($op eq 'write')        { emit(unescape($arg)) }
    elsif ($op eq 'file')         { emit(slurp($arg)) }
    elsif ($op eq 'ignore-term')  { $SIG{TERM} = 'IGNORE' }
    elsif ($op eq 'close-output') { close STDOUT }
    elsif ($op eq 'hold')         { hold() }
    elsif ($op eq 'await')        { hold($arg) }
    elsif ($op eq 'exit')         { exit $arg }
    elsif ($op eq 'signal')       { kill $arg, $$; hold() }
    elsif ($op eq 'spawn-holder') { spawn_holder() }
    else                          { die "$0: unknown step $op\n" }
  }
}

sub spawn_holder {
  my $pid = fork();
  die "$0: cannot fork: $!\n" unless defined $pid;
  return if $pid;
  $SIG{TERM} = 'IGNORE';
  hold_for_good();
}

# Holds until killed, or at most two minutes: a holder is what outlives its adapter.
sub hold_for_good {
  select(undef, undef, undef, 0.05) for 1 .. 2400;
  exit 0;
}

sub record_invocation {
  my ($path) = @_;
  return unless -e $path;
  sysopen(my $out, $path, O_WRONLY | O_APPEND | O_NONBLOCK) or return;
  my @streams = map { readlink("/proc/self/fd/$_") // '?' } (0, 1);
  syswrite($out, join("\t", $$, @streams, $0, @ARGV) . "\n");
  close $out;
}

sub emit {
  my ($bytes) = @_;
  while (length $bytes) {
    my $n = syswrite(STDOUT, $bytes);
    exit 0 unless defined $n;    # the reader is gone
    substr($bytes, 0, $n) = '';
  }
}

sub unescape {
  my ($text) = @_;
  my %escapes = (n => "\n", r => "\r", t => "\t", '\\' => '\\');
  $text =~ s/\\([nrt\\])/$escapes{$1}/g;
  return $text;
}

sub slurp {
  my ($path) = @_;
  open(my $in, '<:raw', $path) or die "$0: cannot read $path: $!\n";
  local $/;
  my $bytes = <$in>;
  return $bytes // '';
}

# Holds, or until the file named by the argument, if any, exists.
sub hold {
  my ($until) = @_;
  my $deadline = time + 120;
  while (time < $deadline) {
    return if defined $until && -e $until;
    exit 0 if getppid() != $parent;
    select(undef, undef, undef, 0.05);
  }
  exit 0;
}
