// The time yjs' UndoManager reads, settable by the oracle. lib0's getUnixTime
// is Date.now as it was when lib0 loaded, so this module must load before yjs.
const real = Date.now
let now = null

Date.now = () => (now === null ? real() : now)

export const setNow = ms => { now = ms }
