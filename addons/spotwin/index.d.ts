// Window hit-testing, bounds and occluders across displays. Points are in the caller's space:
// the screen frames flipped about the main screen's top edge (y grows downward). Window ids are
// "mac:<window number>". Every function is synchronous; wrong argument types throw a TypeError
// whose message begins "Expected (", a desktop description that cannot be read (malformed, no
// regular file, or larger than 16 MiB) throws an Error naming the file and its fault, and
// every other failure returns null.

export interface Point {
  x: number;
  y: number;
}

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

export interface ExcludeOptions {
  /** Processes whose windows are ignored (flagged `excluded` in the debug dump). */
  excludePids?: number[];
}

export interface HitTestOptions extends ExcludeOptions {
  /** Adds `debug` to the result and writes a pulse line to standard error. */
  debug?: boolean;
}

/** What the hit test weighed for the window it chose (present with `debug`). */
export interface HitDebugRecord {
  dip: Point;
  hitPx: Point;
  rawBounds: Rect;
  convertedBounds: Rect;
  scale: number;
  displayFrameTopLeft?: Rect;
  displayBoundsPx?: Rect;
}

export interface WindowHit {
  windowId: string;
  ownerPid: number;
  /** Left out when the window list names no owner. */
  ownerName?: string;
  /** Left out when the window has no title. */
  title?: string;
  bounds: Rect;
  debug?: HitDebugRecord;
}

export interface DisplayEntry {
  frameTopLeft: Rect;
  frameBottomLeft: Rect;
  boundsPx: Rect;
  scale: number;
  originTopY: number;
}

export interface WindowEntry {
  windowId: string;
  ownerPid: number;
  ownerName?: string;
  title?: string;
  layer: number;
  alpha: number;
  excluded: boolean;
  contains: boolean;
  near: boolean;
  rawBounds: Rect;
  convertedBounds: Rect;
  /** The three display keys are present when a display was picked. */
  displayScale?: number;
  displayFrameTopLeft?: Rect;
  displayBoundsPx?: Rect;
}

export interface HitTestDump {
  dip: Point;
  hitPx: Point;
  displays: DisplayEntry[];
  windows: WindowEntry[];
}

/** The window under a point, front to back, preferring ordinary (layer 0) windows. */
export function hitTestWindowAtPoint(x: number, y: number, options?: HitTestOptions): WindowHit | null;

/** The displays and the candidate windows around a point, with what the hit test weighs. */
export function debugHitTestWindowAtPoint(
  x: number,
  y: number,
  options?: ExcludeOptions,
): HitTestDump | null;

/** A window's bounds in the caller's space. */
export function getWindowBounds(windowId: string): Rect | null;

/** The parts of a window that windows in front of it cover, front to back. */
export function getWindowOccluders(windowId: string, options?: ExcludeOptions): Rect[] | null;
