// How a document's content is described, shared by the fixture generator and
// the oracle so that both speak the notation of tests/test_support.cpp.
import * as Y from 'yjs'

export const hex = bytes => Buffer.from(bytes).toString('hex')
export const q = s => JSON.stringify(s)

export const float64Hex = n => {
  const view = new DataView(new ArrayBuffer(8))
  view.setFloat64(0, n)
  return hex(new Uint8Array(view.buffer))
}

// The notation of tests/test_support.cpp's describe(Any).
export const describeAny = v => {
  if (v === undefined) return 'undefined'
  if (v === null) return 'null'
  switch (typeof v) {
    case 'boolean': return String(v)
    case 'number': return `num:${float64Hex(v)}`
    case 'bigint': return `bigint:${v}`
    case 'string': return `str:${q(v)}`
  }
  if (v instanceof Uint8Array) return `bytes:${hex(v)}`
  if (Array.isArray(v)) return `[${v.map(describeAny).join(',')}]`
  return `{${Object.keys(v).map(k => `${q(k)}:${describeAny(v[k])}`).join(',')}}`
}

// One element of an item's content, the way the C++ test describes a Value.
export const describeElement = (content, i) => {
  if (content instanceof Y.ContentAny) return describeAny(content.arr[i])
  if (content instanceof Y.ContentBinary) return `binary:${hex(content.content)}`
  if (content instanceof Y.ContentType) return describeType(content.type)
  if (content instanceof Y.ContentJSON) return `json:${content.arr[i] === undefined ? 'undefined' : JSON.stringify(content.arr[i])}`
  if (content instanceof Y.ContentEmbed) return `embed:${JSON.stringify(content.embed)}`
  if (content instanceof Y.ContentDoc) return `doc:${q(content.doc.guid)}`
  if (content instanceof Y.ContentString) return describeAny(content.str[i])
  return 'undefined'
}

// A map in iteration order, an array element by element, a text as its string;
// each with its length, so that length bookkeeping is compared too.
export const describeType = type => {
  if (type instanceof Y.Map) {
    const entries = []
    for (const [key, item] of type._map) {
      if (!item.deleted) entries.push(`${q(key)}:${describeElement(item.content, item.length - 1)}`)
    }
    return `map(${type.size}){${entries.join(',')}}`
  }
  if (type instanceof Y.Array) {
    const elements = []
    for (let n = type._start; n !== null; n = n.right) {
      if (n.countable && !n.deleted) {
        for (let i = 0; i < n.length; i++) elements.push(describeElement(n.content, i))
      }
    }
    return `array(${type.length})[${elements.join(',')}]`
  }
  if (type instanceof Y.Text) return `text(${type.length}):${q(type.toString())}`
  return 'other'
}

// An UndoManager whose stack items carry the document's snapshots before and
// after their transactions in meta ('before', 'after'), as ours record them.
export const recordingUndoManager = (doc, scope, options) => {
  // These listeners must come before the manager's own.
  const befores = new WeakMap()
  let current = null
  doc.on('beforeTransaction', tr => befores.set(tr, Y.snapshot(doc)))
  doc.on('afterTransaction', tr => { current = tr })
  const um = new Y.UndoManager(scope, options)
  um.on('stack-item-added', ({ stackItem }) => {
    stackItem.meta.set('before', befores.get(current))
    stackItem.meta.set('after', Y.snapshot(doc))
  })
  um.on('stack-item-updated', ({ stackItem }) => stackItem.meta.set('after', Y.snapshot(doc)))
  return um
}

// Every stack item, undo stack then redo stack: insertions and deletions
// (each as a snapshot with an empty state vector), before and after.
export const describeStacks = um => {
  const ds = set => hex(Y.encodeSnapshot(Y.createSnapshot(set, new Map())))
  const snap = s => s ? hex(Y.encodeSnapshot(s)) : '-'
  const item = i => `${ds(i.insertions)}/${ds(i.deletions)}/${snap(i.meta.get('before'))}/${snap(i.meta.get('after'))}`
  return `undo:${um.undoStack.map(item).join(',')} redo:${um.redoStack.map(item).join(',')}`
}
