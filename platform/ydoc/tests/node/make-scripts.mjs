// Runs the golden operation scripts in the real yjs and writes each as a line
// script with yjs' results, for tests/script_test.cpp to replay:
//
//   npm ci && node make-scripts.mjs [output folder]
//
// The output folder defaults to ../fixtures/scripts: <name>.txt per scenario
// and manifest.txt listing them. Deterministic: running it twice gives the
// same files.
//
// Line format (tokens separated by spaces; texts, keys and names are JSON
// strings; values are lib0 Any encodings in hex; <d> is a document's number,
// <v> a variable naming a shared type of that document):
//
//   doc <d> <client id> gc|nogc
//   root <d> <v> map|array|text <name>
//   begin <d> none|<origin>            ... operations ...            end <d>
//   map-set <d> <v> <key> <any>        map-set-bytes <d> <v> <key> <hex>
//   map-set-type <d> <v> <key> map|array|text <new v> [<initial text>]
//   map-delete <d> <v> <key>
//   array-insert <d> <v> <index> <element>...     array-push <d> <v> <element>...
//       element: any:<hex> | bytes:<hex> | map:<new v> | array:<new v> | text:<new v>
//   array-delete <d> <v> <index> <length>
//   text-insert <d> <v> <index> <text>             text-delete <d> <v> <index> <length>
//   get <d> <new v> <v> key <key> | index <n>      (binds a nested type)
//   apply <d> <update hex> none|<origin>           (in a transaction of its own)
// and what yjs gave, to compare with:
//   update <d> <hex> none|<origin>     the update the document emitted, in order
//   state <d> -|<state vector hex> <hex>   encodeStateAsUpdate (whole, or from that vector)
//   sv <d> <hex>                       encodeStateVector
//   json <d> <v> <description>         the type's content, see describe() below
//   snapshot <d> <hex>                 encodeSnapshot(snapshot(doc)) at that moment
//   snapshot-state <d> <snapshot hex> <hex>   encodeStateAsUpdate of the document
//                                      createDocFromSnapshot rebuilds (gc off docs only)
// and for undo (the origin of an undo manager's transactions is written undo-manager):
//   undo-manager <d> <timeout> <v>,<v>... <origin>...   an UndoManager over those types
//                                      tracking those origins; its items record snapshots
//   undo <d> popped|none               redo <d> popped|none      (then the updates)
//   undo-clear <d> 0|1 0|1             clear the undo stack, the redo stack
//   undo-stacks <d> <description>      the stack items, see describeStacks()

import * as Y from 'yjs'
import * as encoding from 'lib0/encoding'
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'
import { hex, q, describeType, describeStacks, recordingUndoManager } from './describe.mjs'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(process.argv[2] ?? path.join(here, '..', 'fixtures', 'scripts'))

const originToken = origin => origin === null || origin === undefined
  ? 'none'
  : origin instanceof Y.UndoManager ? 'undo-manager' : q(origin)

const anyHex = v => {
  const encoder = encoding.createEncoder()
  encoding.writeAny(encoder, v)
  return hex(encoding.toUint8Array(encoder))
}

// ---------------------------------------------------------------------------
// The scripting layer: every call runs in yjs and is written down.

class Script {
  constructor (name, note) {
    this.name = name
    this.note = note
    this.lines = [`# ${note}`]
    this.docs = []
  }

  doc (client, gc = true) {
    const d = new Doc(this, this.docs.length, client, gc)
    this.docs.push(d)
    this.lines.push(`doc ${d.n} ${client} ${gc ? 'gc' : 'nogc'}`)
    return d
  }

  // Applies `bytes` to doc `to` in a transaction of its own.
  applyBytes (to, bytes, origin = null) {
    this.lines.push(`apply ${to.n} ${hex(bytes)} ${originToken(origin)}`)
    Y.applyUpdate(to.y, bytes, origin)
    to.flush()
  }

  // Doc `to` gets update number `k` that `from` emitted.
  send (from, k, to, origin = 'remote') { this.applyBytes(to, from.updates[k], origin) }

  // Doc `to` gets what it lacks of `from`, asked for by its state vector.
  sync (from, to) {
    const sv = Y.encodeStateVector(to.y)
    const diff = Y.encodeStateAsUpdate(from.y, sv)
    this.lines.push(`state ${from.n} ${hex(sv)} ${hex(diff)}`)
    this.applyBytes(to, diff, 'sync')
  }

  // A snapshot of doc `d` now, rebuilt at the end of the script.
  snapshot (d) {
    const bytes = Y.encodeSnapshot(Y.snapshot(d.y))
    this.lines.push(`snapshot ${d.n} ${hex(bytes)}`)
    d.snapshots.push(bytes)
  }

  // The results compared at the end of every script.
  finish () {
    for (const d of this.docs) {
      for (const bytes of d.snapshots) {
        const past = Y.createDocFromSnapshot(d.y, Y.decodeSnapshot(bytes))
        this.lines.push(`snapshot-state ${d.n} ${hex(bytes)} ${hex(Y.encodeStateAsUpdate(past))}`)
      }
      this.lines.push(`sv ${d.n} ${hex(Y.encodeStateVector(d.y))}`)
      this.lines.push(`state ${d.n} - ${hex(Y.encodeStateAsUpdate(d.y))}`)
      for (const other of this.docs) {
        if (other === d) continue
        const sv = Y.encodeStateVector(other.y)
        this.lines.push(`state ${d.n} ${hex(sv)} ${hex(Y.encodeStateAsUpdate(d.y, sv))}`)
      }
      for (const t of d.roots) this.lines.push(`json ${d.n} ${t.v} ${q(describeType(t.y))}`)
    }
    return this.lines.map(l => l + '\n').join('')
  }
}

class Doc {
  constructor (script, n, client, gc) {
    this.s = script
    this.n = n
    this.y = new Y.Doc({ gc })
    this.y.clientID = client
    this.open = false
    this.roots = []
    this.vars = 0
    this.updates = [] // of local transactions, to send to peers
    this.snapshots = []
    this.emitted = []
    this.y.on('update', (update, origin, _doc, transaction) => {
      if (transaction.local) this.updates.push(update)
      this.emitted.push(`update ${this.n} ${hex(update)} ${originToken(origin)}`)
    })
  }

  flush () {
    this.s.lines.push(...this.emitted)
    this.emitted = []
  }

  newVar () { return `d${this.n}v${this.vars++}` }

  wrap (y) {
    const v = this.newVar()
    if (y instanceof Y.Map) return new TMap(this, y, v)
    if (y instanceof Y.Array) return new TArray(this, y, v)
    return new TText(this, y, v)
  }

  root (kind, name) {
    const y = kind === 'map' ? this.y.getMap(name) : kind === 'array' ? this.y.getArray(name) : this.y.getText(name)
    const t = this.wrap(y)
    this.roots.push(t)
    this.s.lines.push(`root ${this.n} ${t.v} ${kind} ${q(name)}`)
    return t
  }

  map (name) { return this.root('map', name) }
  array (name) { return this.root('array', name) }
  text (name) { return this.root('text', name) }

  txn (origin, f) {
    this.s.lines.push(`begin ${this.n} ${originToken(origin)}`)
    this.open = true
    this.y.transact(f, origin)
    this.open = false
    this.s.lines.push(`end ${this.n}`)
    this.flush()
  }

  // An undo manager over `types` (wrapped roots) tracking `origins`, with a
  // capture time-out of 0: yjs reads the real clock here, and with 0 it never
  // joins steps, so the scripts stay the same from run to run.
  undoManager (types, origins) {
    const tokens = origins.map(o => ` ${originToken(o)}`).join('')
    this.s.lines.push(`undo-manager ${this.n} 0 ${types.map(t => t.v).join(',')}${tokens}`)
    this.um = recordingUndoManager(this.y, types.map(t => t.y), {
      captureTimeout: 0,
      trackedOrigins: new Set(origins)
    })
  }

  undo () { this.step('undo', () => this.um.undo()) }
  redo () { this.step('redo', () => this.um.redo()) }
  clearUndo (undo, redo) {
    this.s.lines.push(`undo-clear ${this.n} ${undo ? 1 : 0} ${redo ? 1 : 0}`)
    this.um.clear(undo, redo)
    this.flush()
    this.stacks()
  }

  step (command, f) {
    const popped = f()
    this.s.lines.push(`${command} ${this.n} ${popped ? 'popped' : 'none'}`)
    this.flush()
    this.stacks()
  }

  stacks () { this.s.lines.push(`undo-stacks ${this.n} ${describeStacks(this.um)}`) }

  // One operation: inside the open transaction, or in one of its own.
  op (line, f) {
    if (this.open) {
      this.s.lines.push(line)
      return f()
    }
    let result
    this.txn(null, () => { this.s.lines.push(line); result = f() })
    return result
  }
}

const newType = kind => kind === 'map' ? new Y.Map() : kind === 'array' ? new Y.Array() : new Y.Text()

class TMap {
  constructor (d, y, v) { Object.assign(this, { d, y, v }) }
  set (key, value) {
    const line = value instanceof Uint8Array
      ? `map-set-bytes ${this.d.n} ${this.v} ${q(key)} ${hex(value)}`
      : `map-set ${this.d.n} ${this.v} ${q(key)} ${anyHex(value)}`
    this.d.op(line, () => this.y.set(key, value))
  }

  setType (key, kind, initial) {
    const t = this.d.wrap(newType(kind))
    const init = initial === undefined ? '' : ` ${q(initial)}`
    this.d.op(`map-set-type ${this.d.n} ${this.v} ${q(key)} ${kind} ${t.v}${init}`, () => {
      this.y.set(key, t.y)
      if (initial !== undefined) t.y.insert(0, initial)
    })
    return t
  }

  delete (key) { this.d.op(`map-delete ${this.d.n} ${this.v} ${q(key)}`, () => this.y.delete(key)) }

  get (key) {
    const t = this.d.wrap(this.y.get(key))
    this.d.s.lines.push(`get ${this.d.n} ${t.v} ${this.v} key ${q(key)}`)
    return t
  }
}

class TArray {
  constructor (d, y, v) { Object.assign(this, { d, y, v }) }
  // Elements: plain values, Uint8Array, or {type: 'map'|'array'|'text'}.
  elements (list) {
    const tokens = []
    const values = []
    const created = []
    for (const e of list) {
      if (e instanceof Uint8Array) {
        tokens.push(`bytes:${hex(e)}`)
        values.push(e)
      } else if (e !== null && typeof e === 'object' && e.type !== undefined && Object.keys(e).length === 1) {
        const t = this.d.wrap(newType(e.type))
        tokens.push(`${e.type}:${t.v}`)
        values.push(t.y)
        created.push(t)
      } else {
        tokens.push(`any:${anyHex(e)}`)
        values.push(e)
      }
    }
    return { tokens: tokens.join(' '), values, created }
  }

  insert (index, list) {
    const { tokens, values, created } = this.elements(list)
    this.d.op(`array-insert ${this.d.n} ${this.v} ${index} ${tokens}`, () => this.y.insert(index, values))
    return created
  }

  push (list) {
    const { tokens, values, created } = this.elements(list)
    this.d.op(`array-push ${this.d.n} ${this.v} ${tokens}`, () => this.y.push(values))
    return created
  }

  delete (index, length) {
    this.d.op(`array-delete ${this.d.n} ${this.v} ${index} ${length}`, () => this.y.delete(index, length))
  }

  get (index) {
    const t = this.d.wrap(this.y.get(index))
    this.d.s.lines.push(`get ${this.d.n} ${t.v} ${this.v} index ${index}`)
    return t
  }
}

class TText {
  constructor (d, y, v) { Object.assign(this, { d, y, v }) }
  insert (index, text) {
    this.d.op(`text-insert ${this.d.n} ${this.v} ${index} ${q(text)}`, () => this.y.insert(index, text))
  }

  delete (index, length) {
    this.d.op(`text-delete ${this.d.n} ${this.v} ${index} ${length}`, () => this.y.delete(index, length))
  }
}

// ---------------------------------------------------------------------------
// The scenarios.

const scenarios = []
const scenario = (name, note, f) => scenarios.push({ name, note, f })

const anyKinds = [
  undefined, null, true, false,
  0, -0, 1, -1, 63, 64, -64, 2 ** 31 - 1, -(2 ** 31 - 1), 2 ** 31, -(2 ** 31), 2 ** 53,
  0.5, 0.1, 1e300, 5e-324, NaN, Infinity, -Infinity,
  0n, -1n, 2n ** 63n - 1n, -(2n ** 63n),
  '', 'héllo 😀', '\u0000nul', [], [1, [2, 'x'], { y: null }], {}, { b: 1, a: 2, 1: 3 },
  { nested: new Uint8Array([1, 2]) }
]

for (const gc of [true, false]) {
  scenario(`map_any_kinds_gc_${gc ? 'on' : 'off'}`, `every Any kind as a map value, bytes, overwrites and deletes (gc ${gc ? 'on' : 'off'})`, s => {
    const a = s.doc(1, gc)
    const b = s.doc(2, gc)
    const m = a.map('m')
    b.map('m')
    anyKinds.forEach((v, i) => m.set(`k${i}`, v))
    m.set('bytes', new Uint8Array([0, 255, 7]))
    m.set('k1', 'replaced')
    m.set('k1', 'again')
    m.delete('k2')
    m.delete('missing')
    a.txn('local', () => {
      m.set('in-one', 1)
      m.set('in-one', 2)
      m.set('in-one', 3)
      m.delete('k3')
    })
    m.set('k3', 'back')
    for (let k = 0; k < a.updates.length; k++) s.send(a, k, b)
  })
}

for (const gc of [true, false]) {
  scenario(`map_overwrite_chain_gc_${gc ? 'on' : 'off'}`, `a key set three times, another set and deleted (gc ${gc ? 'on' : 'off'})`, s => {
    const a = s.doc(5, gc)
    const m = a.map('m')
    m.set('k', 1)
    m.set('k', 2)
    m.set('k', 3)
    m.set('other', 'x')
    m.delete('other')
    m.delete('k')
    m.set('k', 4)
  })
}

scenario('concurrent_map_set_higher_client_wins', 'three clients set one key concurrently; every delivery order ends with the highest client\'s value; a set concurrent with a delete wins', s => {
  const d1 = s.doc(1)
  const d2 = s.doc(2)
  const d9 = s.doc(9)
  const [m1, m2, m9] = [d1.map('m'), d2.map('m'), d9.map('m')]
  m1.set('k', 'one')
  m2.set('k', 'two')
  m9.set('k', 'nine')
  s.send(d2, 0, d1)
  s.send(d9, 0, d1)
  s.send(d9, 0, d2)
  s.send(d1, 0, d2)
  s.send(d1, 0, d9)
  s.send(d2, 0, d9)
  // A set concurrent with a delete.
  m1.set('x', 'first')
  s.send(d1, 1, d2)
  m1.delete('x')
  m2.set('x', 'set wins')
  s.send(d1, 2, d2)
  s.send(d2, 1, d1)
  s.sync(d2, d9)
  s.sync(d1, d9)
})

scenario('array_operations', 'push, insert at the start, middle and end, push after a deleted tail, deletes across items, nested types', s => {
  const a = s.doc(1)
  const b = s.doc(2)
  const arr = a.array('a')
  arr.push([1, 'a', true, null, new Uint8Array([9, 8]), { o: [1] }])
  arr.insert(2, ['mid', 2.5])
  arr.insert(0, ['first'])
  arr.insert(9, ['last'])
  arr.delete(1, 3)
  arr.delete(5, 2)
  // At the end after a deleted tail: insert(len) goes before it, push after it.
  arr.insert(5, ['insert at len'])
  arr.push(['pushed'])
  const [inner, list, text] = arr.insert(2, [{ type: 'map' }, 'between', { type: 'array' }, { type: 'text' }])
  inner.set('x', 1)
  list.push([1, 2, 3])
  list.delete(1, 1)
  text.insert(0, 'nested')
  a.txn('local', () => {
    arr.delete(0, 1)
    arr.insert(0, [new Uint8Array([1]), 'x', 'y'])
  })
  for (let k = 0; k < a.updates.length; k++) s.send(a, k, b)
  const arrB = b.array('a')
  const innerB = arrB.get(arrB.y.toArray().findIndex(v => v instanceof Y.Map))
  innerB.set('from b', true)
  s.sync(b, a)
})

scenario('concurrent_array_inserts_ascending_client', 'concurrent inserts at one place order by ascending client id, whatever the delivery order', s => {
  const d1 = s.doc(1)
  const d2 = s.doc(2)
  const d3 = s.doc(3)
  const [a1, a2, a3] = [d1.array('a'), d2.array('a'), d3.array('a')]
  a2.insert(0, ['B'])
  a1.insert(0, ['A'])
  a3.insert(0, ['C'])
  s.send(d3, 0, d1)
  s.send(d2, 0, d1)
  s.send(d1, 0, d2)
  s.send(d3, 0, d2)
  s.send(d2, 0, d3)
  s.send(d1, 0, d3)
  // Concurrent inserts between the same two elements.
  a1.insert(1, ['a1', 'a2'])
  a3.insert(1, ['c1'])
  a2.insert(1, ['b1'])
  s.sync(d3, d1)
  s.sync(d1, d2)
  s.sync(d2, d3)
  s.sync(d2, d1)
  const t1 = d1.text('t')
  const t2 = d2.text('t')
  t2.insert(0, 'two')
  t1.insert(0, 'one')
  s.sync(d1, d2)
  s.sync(d2, d1)
})

scenario('text_typing_and_surrogate_pairs', 'typing merges into one item; non-BMP characters; inserting inside and deleting half of a surrogate pair', s => {
  const a = s.doc(1)
  const b = s.doc(2)
  const t = a.text('t')
  for (const [i, c] of [...'hello'].entries()) t.insert(i, c)
  t.insert(5, ' 😀 world')
  t.insert(7, 'X') // inside the pair: both halves become U+FFFD
  t.insert(0, 'a😀b')
  t.delete(1, 1) // the high half of a pair
  t.delete(3, 4)
  t.insert(t.y.length, 'é'.repeat(100))
  s.sync(a, b)
  const tb = b.text('t')
  tb.insert(2, '🎉')
  tb.delete(0, 1)
  s.sync(b, a)
  t.delete(0, t.y.length)
  t.insert(0, 'fresh')
  s.sync(a, b)
})

scenario('text_insert_next_to_deleted_items', 'text goes after deleted items, array elements before them; also when the deletion is remote', s => {
  const a = s.doc(1)
  const b = s.doc(2)
  const t = a.text('t')
  const arr = a.array('a')
  t.insert(0, 'ab')
  t.delete(0, 2)
  t.insert(0, 'c')
  arr.push(['a', 'b'])
  arr.delete(0, 2)
  arr.insert(0, ['c'])
  t.insert(1, 'def')
  t.delete(2, 1)
  t.insert(2, 'E')
  s.sync(a, b)
  // b deletes while a inserts right there.
  const tb = b.text('t')
  tb.delete(1, 2)
  t.insert(3, 'Y')
  s.sync(b, a)
  s.sync(a, b)
  t.insert(1, 'Z')
  tb.insert(1, 'W')
  s.sync(a, b)
  s.sync(b, a)
})

for (const gc of [true, false]) {
  scenario(`nested_types_deleted_gc_${gc ? 'on' : 'off'}`, `nested maps, arrays and texts; a nested map deleted while a peer writes into it (gc ${gc ? 'on' : 'off'})`, s => {
    const a = s.doc(10, gc)
    const b = s.doc(20, gc)
    const m = a.map('root')
    const inner = m.setType('inner', 'map')
    inner.set('a', 'x')
    const text = inner.setType('t', 'text', 'nested text')
    const list = inner.setType('list', 'array')
    list.push([1, 2])
    const deep = list.insert(1, [{ type: 'map' }])[0]
    deep.set('deep', 'value')
    text.insert(6, ' more')
    m.setType('keep', 'array').push(['kept'])
    s.sync(a, b)
    const innerB = b.map('root').get('inner')
    innerB.set('b', 'from b')
    innerB.get('t').insert(0, 'B: ')
    m.delete('inner')
    s.sync(b, a)
    s.sync(a, b)
    m.setType('inner', 'text', 'replacement')
    s.sync(a, b)
  })
}

scenario('pending_structs_and_deletions', 'updates delivered out of order wait as pending structs and deletions; states include them', s => {
  const a = s.doc(1)
  const b = s.doc(2)
  const c = s.doc(3)
  const t = a.text('t')
  t.insert(0, 'a')
  t.insert(1, 'b')
  t.insert(2, 'c')
  a.map('m').set('k', 1)
  t.delete(1, 1)
  s.send(a, 2, b)
  s.send(a, 4, b)
  s.lines.push(`state ${b.n} - ${hex(Y.encodeStateAsUpdate(b.y))}`)
  s.send(a, 3, b)
  s.send(a, 0, b)
  s.lines.push(`state ${b.n} - ${hex(Y.encodeStateAsUpdate(b.y))}`)
  s.send(a, 1, b)
  // A peer of its own first, then the gap.
  const tc = c.text('t')
  tc.insert(0, 'own')
  s.send(a, 4, c)
  s.send(a, 2, c)
  s.send(a, 1, c)
  s.lines.push(`state ${c.n} - ${hex(Y.encodeStateAsUpdate(c.y))}`)
  s.send(a, 0, c)
  s.send(a, 3, c)
})

scenario('transactions_with_origins', 'several operations per transaction, an item made and deleted in one, an empty transaction, deletions only, origins passed to the observer', s => {
  const a = s.doc(7)
  const b = s.doc(8, false)
  const m = a.map('m')
  const t = a.text('t')
  const arr = a.array('a')
  a.txn('local', () => {
    m.set('x', 1)
    t.insert(0, 'temp')
    t.delete(0, 4)
    arr.push(['kept', 'gone'])
    arr.delete(1, 1)
    m.set('y', 'z')
  })
  a.txn('empty', () => {})
  a.txn(null, () => m.delete('missing'))
  a.txn('deletes', () => {
    m.delete('x')
    arr.delete(0, 1)
  })
  a.txn('initial-history', () => {
    const inner = m.setType('inner', 'map')
    inner.set('made', 'and deleted')
    m.delete('inner')
  })
  for (let k = 0; k < a.updates.length; k++) s.send(a, k, b, k % 2 ? 'remote' : null)
})

scenario('three_peers_sync_by_state_vector', 'three peers with large client ids edit concurrently and sync by state vectors', s => {
  const ids = [2 ** 32 + 1, Number.MAX_SAFE_INTEGER, 3]
  const docs = ids.map(id => s.doc(id, id !== 3))
  const maps = docs.map(d => d.map('deck'))
  const texts = docs.map(d => d.text('title'))
  maps.forEach((m, i) => m.set(`peer${i}`, i))
  texts.forEach((t, i) => t.insert(0, `T${i}`))
  s.sync(docs[0], docs[1])
  s.sync(docs[1], docs[2])
  texts[2].delete(0, 3)
  maps[1].set('peer0', 'overwritten')
  texts[0].insert(2, '-')
  s.sync(docs[2], docs[0])
  s.sync(docs[0], docs[1])
  s.sync(docs[1], docs[2])
  s.sync(docs[2], docs[0])
})

scenario('split_and_merge', 'a remote insert splits a typed item; deletions and later merges', s => {
  const a = s.doc(1)
  const b = s.doc(2)
  const t = a.text('t')
  t.insert(0, 'abcdef')
  s.sync(a, b)
  const tb = b.text('t')
  tb.insert(3, 'X')
  s.sync(b, a)
  t.delete(2, 3)
  t.insert(1, '12')
  t.insert(3, '3')
  s.sync(a, b)
  tb.delete(0, tb.y.length)
  s.sync(b, a)
})

scenario('snapshot_past_states', 'snapshots of a document without gc, rebuilt: typing merged after a snapshot is cut at its clock', s => {
  const a = s.doc(1, false)
  const b = s.doc(2, false)
  const t = a.text('t')
  const m = a.map('m')
  b.text('t')
  s.snapshot(a) // nothing yet
  t.insert(0, 'hello')
  s.snapshot(a)
  t.insert(5, ' w😀rld') // merges into the item of "hello"
  m.set('k', 1)
  s.snapshot(a)
  t.delete(1, 3)
  m.set('k', 'two')
  m.delete('k')
  s.snapshot(a)
  b.text('t').insert(0, 'B')
  s.send(b, 0, a)
  s.snapshot(a)
  t.insert(2, 'xy')
  t.delete(0, 2)
})

scenario('undo_editor_configuration', 'the editor\'s undo manager (eight roots, "templates" outside, origins "local" and "initial-history", time-out 0): an element deleted with a peer\'s edit in it and restored, untracked origins, redo emptied by a new change', s => {
  const a = s.doc(10)
  const b = s.doc(20)
  const roots = ['meta', 'theme', 'theme_revisions', 'order', 'slides', 'story_outline', 'data_sources', 'data_source_order']
    .map(name => name.endsWith('order') ? a.array(name) : a.map(name))
  const templates = a.map('templates')
  const [meta, , , order, slides] = roots
  a.undoManager(roots, ['local', 'initial-history'])
  a.txn('initial-history', () => {
    meta.set('title', 'Deck')
    const elements = slides.setType('s1', 'map').setType('elements', 'map')
    const e1 = elements.setType('e1', 'map')
    e1.set('kind', 'text')
    e1.setType('text', 'text', 'Hello')
    elements.setType('e2', 'map').set('kind', 'image')
    order.push(['s1'])
  })
  a.stacks()
  a.txn('local', () => templates.set('t1', 'outside the scope'))
  a.txn('upload-history', () => meta.set('title', 'Uploaded'))
  a.txn(null, () => meta.set('note', 'no origin'))
  a.stacks()
  s.sync(a, b)
  b.map('slides').get('s1').get('elements').get('e1').get('text').insert(5, ' world')
  s.sync(b, a)
  const elements = slides.get('s1').get('elements')
  a.txn('local', () => elements.delete('e1'))
  a.stacks()
  a.undo()
  a.undo()
  a.undo()
  a.redo()
  a.txn('local', () => meta.set('title', 'New'))
  a.stacks()
  a.redo()
  a.undo()
  a.clearUndo(true, false)
  a.undo()
  s.sync(a, b)
})

scenario('undo_lists_across_clients', 'undo and redo in a text and an array that two clients wrote (gc off): deletions spanning both clients come back in place, redone items are undone again', s => {
  const a = s.doc(3, false)
  const b = s.doc(2 ** 40 + 5)
  const t = a.text('t')
  const arr = a.array('a')
  a.undoManager([t, arr], ['local', null])
  t.insert(0, 'abc')
  arr.push([1, 2, { type: 'map' }])
  s.sync(a, b)
  b.text('t').insert(1, 'XY')
  b.array('a').insert(1, ['b'])
  s.sync(b, a)
  a.txn('local', () => {
    t.delete(0, 4)
    arr.delete(0, 3)
  })
  a.stacks()
  a.undo()
  a.redo()
  a.undo()
  a.txn('local', () => t.insert(2, '!'))
  a.undo()
  a.undo()
  a.redo()
  a.redo()
  s.sync(a, b)
  s.sync(b, a)
})

// Random histories: three peers edit maps, arrays, texts and nested types
// concurrently and exchange updates late, out of order and twice.

const mulberry32 = seed => () => {
  seed = (seed + 0x6d2b79f5) | 0
  let t = Math.imul(seed ^ (seed >>> 15), 1 | seed)
  t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296
}

const randomScenario = (seed, ids, gcs, steps) => s => {
  const random = mulberry32(seed)
  const int = n => Math.floor(random() * n)
  const pick = list => list[int(list.length)]
  const docs = ids.map((id, i) => s.doc(id, gcs[i]))
  const roots = docs.map(d => ({ m: d.map('m'), a: d.array('a'), t: d.text('t') }))
  const texts = ['a', 'xyz', '😀', 'é', 'ab😀c', 'line\n']
  const values = () => pick([
    () => int(1000), () => random(), () => -int(1 << 20), () => pick(texts), () => null, () => true,
    () => [int(5), pick(texts)], () => ({ k: int(9), s: pick(texts) }), () => 2n ** BigInt(int(60)),
    () => new Uint8Array([int(256), int(256)]), () => ({ type: pick(['map', 'array', 'text']) })
  ])()
  // yjs refuses BigInt elements in arrays.
  const elements = () => Array.from({ length: 1 + int(3) }, () => {
    const v = values()
    return typeof v === 'bigint' ? Number(v) : v
  })
  // A shared type of the doc: a root, or a type nested in it (bound with get lines).
  const pickType = d => {
    let t = pick(Object.values(roots[d.n]))
    for (let depth = 0; depth < 3 && random() < 0.6; depth++) {
      const children = []
      if (t instanceof TMap) {
        for (const [key, item] of t.y._map) {
          if (!item.deleted && item.content instanceof Y.ContentType) children.push(() => t.get(key))
        }
      } else if (t instanceof TArray) {
        t.y.toArray().forEach((v, i) => { if (v instanceof Y.AbstractType) children.push(() => t.get(i)) })
      }
      if (children.length === 0) break
      t = pick(children)()
    }
    return t
  }
  const operate = d => {
    const t = pickType(d)
    if (t instanceof TText) {
      const length = t.y.length
      if (length > 0 && random() < 0.4) {
        const index = int(length)
        t.delete(index, 1 + int(Math.min(4, length - index)))
      } else {
        t.insert(int(length + 1), pick(texts))
      }
    } else if (t instanceof TArray) {
      const length = t.y.length
      const r = random()
      if (length > 0 && r < 0.3) {
        const index = int(length)
        t.delete(index, 1 + int(Math.min(3, length - index)))
      } else if (r < 0.5) {
        t.push(elements())
      } else {
        t.insert(int(length + 1), elements())
      }
    } else {
      const key = pick(['a', 'b', 'c', 'd', 'e'])
      const r = random()
      if (r < 0.2) {
        t.delete(key)
      } else if (r < 0.3) {
        const kind = pick(['map', 'array', 'text'])
        t.setType(key, kind, kind === 'text' && random() < 0.5 ? pick(texts) : undefined)
      } else {
        const v = values()
        if (v !== null && typeof v === 'object' && v.type !== undefined) t.set(key, 'plain')
        else t.set(key, v)
      }
    }
  }
  // Updates each peer has not received yet.
  const inbox = docs.map(() => [])
  for (let step = 0; step < steps; step++) {
    // Snapshots of the peers that keep deleted content, every 40 steps.
    if (step % 40 === 39) for (const o of docs) if (!o.y.gc) s.snapshot(o)
    const d = pick(docs)
    const r = random()
    if (r < 0.55) {
      const before = d.updates.length
      const origin = pick([null, 'local', 'initial-history'])
      if (random() < 0.5) operate(d)
      else d.txn(origin, () => { for (let n = 1 + int(3); n > 0; n--) operate(d) })
      for (let k = before; k < d.updates.length; k++) {
        docs.forEach((other, i) => { if (other !== d) inbox[i].push([d, k]) })
      }
    } else if (r < 0.9) {
      const box = inbox[d.n]
      if (box.length > 0) {
        const i = int(box.length)
        const [from, k] = box[i]
        s.send(from, k, d)
        if (random() < 0.8) box.splice(i, 1) // else it comes again later
      }
    } else {
      s.sync(pick(docs.filter(o => o !== d)), d)
    }
  }
  for (const a of docs) for (const b of docs) if (a !== b) s.sync(a, b)
}

scenario('random_history_small_ids', 'a random history of three peers (seed 1)', randomScenario(1, [1, 2, 3], [true, true, false], 160))
scenario('random_history_large_ids', 'a random history of three peers with large ids (seed 2)', randomScenario(2, [2 ** 40 + 5, 7, 2 ** 32], [false, true, true], 160))
scenario('random_history_gc_on', 'a random history of three peers, gc on (seed 3)', randomScenario(3, [11, 12, 13], [true, true, true], 200))
scenario('random_history_gc_off', 'a random history of three peers, gc off (seed 4)', randomScenario(4, [5, 3, 9], [false, false, false], 200))

// ---------------------------------------------------------------------------

fs.rmSync(out, { recursive: true, force: true })
fs.mkdirSync(out, { recursive: true })
const manifest = []
for (const { name, note, f } of scenarios) {
  const s = new Script(name, note)
  f(s)
  fs.writeFileSync(path.join(out, `${name}.txt`), s.finish())
  manifest.push(name)
}
fs.writeFileSync(path.join(out, 'manifest.txt'),
  '# golden operation scripts, made by tests/node/make-scripts.mjs\n' + manifest.map(l => l + '\n').join(''))
console.log(`${manifest.length} scripts written to ${out}`)
