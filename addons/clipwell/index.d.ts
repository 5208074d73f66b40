/** Whether the files on the pasteboard were cut (to be moved) or copied. */
export type FileOperation = 'cut' | 'copy';

export interface FileList {
  /** "cut" when the list was written with exactly "cut", otherwise "copy". */
  op: FileOperation;
  /** The file-system path of each readable file URL, in pasteboard order. */
  absPaths: string[];
}

/**
 * Replaces the general pasteboard's contents with one file URL per path, in order, marked as
 * cut when `op` is exactly "cut" and as copied otherwise. An empty list leaves the pasteboard
 * as it was. Throws an Error whose `code` names the failing Node-API status: "StringExpected"
 * or "InvalidArg" for bad arguments, "GenericFailure" when the pasteboard refuses the write.
 */
export function writeFiles(op: string, absPaths: readonly string[]): void;

/**
 * The file list on the general pasteboard, or null when it holds no readable file URL. A
 * pasteboard whose stored file is no regular file (a FIFO, a device) or larger than 16 MiB
 * reads as empty, at once.
 */
export function readFiles(): FileList | null;
