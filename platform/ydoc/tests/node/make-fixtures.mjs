// Writes the golden fixtures of platform/ydoc from the real yjs, lib0 and
// y-protocols pinned in package-lock.json:
//
//   npm ci && node make-fixtures.mjs [output folder]
//
// The output folder defaults to ../fixtures. Every fixture is a binary file
// <kind>/<name>.bin made by yjs, and <kind>/<name>.txt, the way yjs itself
// decodes it, in the notation the C++ tests print their own decoding in.
// manifest.txt lists them; any_values.txt holds single lib0 Any encodings;
// offsets.txt names state encodings that start inside a struct.
// Everything is deterministic: running it twice gives the same files.

import * as Y from 'yjs'
import * as encoding from 'lib0/encoding'
import * as decoding from 'lib0/decoding'
import * as syncProtocol from 'y-protocols/sync'
import * as authProtocol from 'y-protocols/auth'
import * as awarenessProtocol from 'y-protocols/awareness'
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(process.argv[2] ?? path.join(here, '..', 'fixtures'))

// ---------------------------------------------------------------------------
// The notation shared with tests/describe.cpp.

const hex = bytes => Buffer.from(bytes).toString('hex')

const float64Hex = n => {
  const view = new DataView(new ArrayBuffer(8))
  view.setFloat64(0, n)
  return hex(new Uint8Array(view.buffer))
}

const describeAny = v => {
  if (v === undefined) return 'undefined'
  if (v === null) return 'null'
  switch (typeof v) {
    case 'boolean': return String(v)
    case 'number': return `num:${float64Hex(v)}`
    case 'bigint': return `bigint:${v}`
    case 'string': return `str:${JSON.stringify(v)}`
  }
  if (v instanceof Uint8Array) return `bytes:${hex(v)}`
  if (Array.isArray(v)) return `[${v.map(describeAny).join(',')}]`
  return `{${Object.keys(v).map(k => `${JSON.stringify(k)}:${describeAny(v[k])}`).join(',')}}`
}

const typeRefOf = type => {
  let ref = -1
  let name = null
  type._write({ writeTypeRef: r => { ref = r }, writeKey: k => { name = k } })
  return name === null ? `${ref}` : `${ref},${JSON.stringify(name)}`
}

const describeContent = c => {
  if (c instanceof Y.ContentDeleted) return `deleted(${c.len})`
  if (c instanceof Y.ContentJSON) return `json[${c.arr.map(v => v === undefined ? 'undefined' : JSON.stringify(v)).join(',')}]`
  if (c instanceof Y.ContentBinary) return `binary(${hex(c.content)})`
  if (c instanceof Y.ContentString) return `string(${JSON.stringify(c.str)})`
  if (c instanceof Y.ContentEmbed) return `embed(${JSON.stringify(c.embed)})`
  if (c instanceof Y.ContentFormat) return `format(${JSON.stringify(c.key)},${JSON.stringify(c.value)})`
  if (c instanceof Y.ContentType) return `type(${typeRefOf(c.type)})`
  if (c instanceof Y.ContentAny) return `any[${c.arr.map(describeAny).join(',')}]`
  if (c instanceof Y.ContentDoc) return `doc(${JSON.stringify(c.doc.guid)},${describeAny(c.opts)})`
  throw new Error('unknown content')
}

const id = i => `${i.client}:${i.clock}`

const describeStruct = s => {
  if (s instanceof Y.Skip) return `skip ${id(s.id)} len=${s.length}`
  if (s instanceof Y.GC) return `gc ${id(s.id)} len=${s.length}`
  const parts = [`item ${id(s.id)} len=${s.length}`]
  if (s.origin !== null) parts.push(`origin=${id(s.origin)}`)
  if (s.rightOrigin !== null) parts.push(`right=${id(s.rightOrigin)}`)
  if (typeof s.parent === 'string') parts.push(`parent=${JSON.stringify(s.parent)}`)
  else if (s.parent !== null) parts.push(`parent=${id(s.parent)}`)
  if (s.parentSub !== null) parts.push(`sub=${JSON.stringify(s.parentSub)}`)
  parts.push(describeContent(s.content))
  return parts.join(' ')
}

const describeDeleteSet = ds => [...ds.clients.entries()].map(([client, ranges]) =>
  `delete ${client}${ranges.map(r => ` ${r.clock}+${r.len}`).join('')}`)

const describeStateVector = sv => [...sv.entries()].map(([client, clock]) => `clock ${client}:${clock}`)

const describeUpdate = update => {
  const { structs, ds } = Y.decodeUpdate(update)
  return [...structs.map(describeStruct), ...describeDeleteSet(ds)]
}

// ---------------------------------------------------------------------------
// Fixture bookkeeping.

const manifest = []
const offsets = []
const written = new Set()

const save = (kind, name, bytes, lines, note) => {
  if (written.has(`${kind}/${name}`)) throw new Error(`fixture ${kind}/${name} written twice`)
  written.add(`${kind}/${name}`)
  fs.mkdirSync(path.join(out, kind), { recursive: true })
  fs.writeFileSync(path.join(out, kind, `${name}.bin`), bytes)
  fs.writeFileSync(path.join(out, kind, `${name}.txt`), lines.map(l => l + '\n').join(''))
  manifest.push(`${kind} ${name}  # ${note}`)
}

const saveUpdate = (name, update, note) => {
  // yjs must accept what it wrote.
  Y.applyUpdate(new Y.Doc(), update)
  save('update', name, update, describeUpdate(update), note)
}

const saveStateVector = (name, doc, note) => {
  const sv = Y.encodeStateVector(doc)
  save('state_vector', name, sv, describeStateVector(Y.decodeStateVector(sv)), note)
}

const saveSnapshot = (name, snapshot, note) => {
  const bytes = Y.encodeSnapshot(snapshot)
  const decoded = Y.decodeSnapshot(bytes)
  save('snapshot', name, bytes, [...describeDeleteSet(decoded.ds), ...describeStateVector(decoded.sv)], note)
}

// A delete set alone: yjs writes it as the first half of a snapshot whose state
// vector is empty (one trailing 0 byte).
const saveDeleteSet = (name, ds, note) => {
  const bytes = Y.encodeSnapshot(Y.createSnapshot(ds, new Map()))
  if (bytes[bytes.length - 1] !== 0) throw new Error('unexpected snapshot tail')
  const dsBytes = bytes.slice(0, -1)
  save('delete_set', name, dsBytes, describeDeleteSet(Y.decodeSnapshot(bytes).ds), note)
}

const newDoc = (clientID, gc = true) => {
  const doc = new Y.Doc({ gc })
  doc.clientID = clientID
  return doc
}

// Records every update a document emits, one per transaction.
const recordUpdates = doc => {
  const updates = []
  doc.on('update', u => updates.push(u))
  return updates
}

// A document whose only state is `clock` units of one client, to make state vectors.
const newDocWithState = (client, clock) => {
  const doc = newDoc(client)
  if (clock > 0) doc.getArray('x').push(new Array(clock).fill(0))
  return doc
}

const sync = (from, to) => Y.applyUpdate(to, Y.encodeStateAsUpdate(from, Y.encodeStateVector(to)))

fs.rmSync(out, { recursive: true, force: true })
fs.mkdirSync(out, { recursive: true })

// A NaN with other payload bits: V8 keeps them from read to write.
const nanWithBits = (high, low) => {
  const view = new DataView(new ArrayBuffer(8))
  view.setUint32(0, high)
  view.setUint32(4, low)
  return view.getFloat64(0)
}

// ---------------------------------------------------------------------------
// Single Any values, encoded by lib0 (number rules, strings, containers).

{
  const values = [
    undefined, null, true, false,
    0, -0, 1, -1, 63, 64, -63, -64, 127, 128, 8191, 8192,
    2 ** 31 - 1, -(2 ** 31 - 1), 2 ** 31, -(2 ** 31), 2 ** 31 + 1, 2 ** 32, 2 ** 53 - 1, -(2 ** 53 - 1), 2 ** 53,
    0.5, -0.5, 0.1, 1 / 3, 1e300, -1e-300, 5e-324, 3.4028234663852886e38, 1.401298464324817e-45, 2 ** 128,
    NaN, nanWithBits(0x7ff80000, 1), nanWithBits(0xfff80000, 0), Infinity, -Infinity,
    0n, -1n, 2n ** 63n - 1n, -(2n ** 63n),
    '', 'abc', 'é', '😀', '\ufeffbom', 'a\ud800b', 'b\udc00', '\u0000nul', '\u2028', 'x'.repeat(200),
    new Uint8Array([]), new Uint8Array([0, 255, 1]),
    [], [1, [2, [3, []]]], {}, { b: 1, a: 2, 1: 3 }, { '': null, 'é': [true, { z: undefined }] },
    JSON.parse('['.repeat(20) + '1' + ']'.repeat(20))
  ]
  const lines = values.map(v => {
    const encoder = encoding.createEncoder()
    encoding.writeAny(encoder, v)
    const bytes = encoding.toUint8Array(encoder)
    // Described as lib0 reads it back: lone surrogates came back as U+FFFD.
    return `${hex(bytes)} ${describeAny(decoding.readAny(decoding.createDecoder(bytes)))}`
  })
  fs.writeFileSync(path.join(out, 'any_values.txt'), lines.map(l => l + '\n').join(''))
}

// ---------------------------------------------------------------------------
// Updates.

saveUpdate('empty', Y.encodeStateAsUpdate(new Y.Doc()), 'state of an empty document')

{
  const doc = newDoc(1)
  doc.getMap('m').set('k', 'v')
  saveUpdate('map_set', Y.encodeStateAsUpdate(doc), 'one map entry under a root map')
}

{
  // Every Any kind as map values and array elements, in one transaction.
  const doc = newDoc(3)
  const values = {
    undef: undefined, nul: null, yes: true, no: false,
    int: 42, negzero: -0, negint: -1000000, int31: 2 ** 31 - 1, float32: 2 ** 31, half: 0.5,
    float64: 0.1, big: 1e300, nan: NaN, inf: Infinity, neginf: -Infinity,
    bigint: -(2n ** 63n), text: 'héllo 😀', bytesInAny: { nested: new Uint8Array([1, 2]) },
    list: [1, 'two', [3], { four: 4 }], object: { b: 1, a: 2, 10: 'ten', 2: 'two' }
  }
  doc.transact(() => {
    const m = doc.getMap('values')
    for (const [k, v] of Object.entries(values)) m.set(k, v)
    // Array insertion refuses undefined and BigInt elements.
    doc.getArray('list').push(Object.values(values).filter(v => v !== undefined && typeof v !== 'bigint'))
  })
  saveUpdate('any_kinds', Y.encodeStateAsUpdate(doc), 'every Any value kind in a map and in one array item')
}

{
  const doc = newDoc(1)
  const updates = recordUpdates(doc)
  doc.getArray('a').push([1, 'a', true, null, new Uint8Array([9, 8])])
  saveUpdate('array_push_mixed', updates[0], 'plain values packed in one Any item, bytes in a Binary item')
  doc.getArray('a').insert(2, ['mid'])
  saveUpdate('array_insert_middle', updates[1], 'insert splits an Any item: origin and right origin')
  doc.getArray('a').delete(1, 3)
  saveUpdate('array_delete_update', updates[2], 'transaction update holding only a delete set')
  saveUpdate('array_after_edits', Y.encodeStateAsUpdate(doc), 'state after push, insert and delete (gc on)')
}

{
  // Map overwrite chains, gc on and off.
  for (const gc of [true, false]) {
    const doc = newDoc(5, gc)
    const m = doc.getMap('m')
    m.set('k', 1)
    m.set('k', 2)
    m.set('k', 3)
    m.set('other', 'x')
    m.delete('other')
    saveUpdate(`map_overwrites_gc_${gc ? 'on' : 'off'}`, Y.encodeStateAsUpdate(doc),
      `three sets and a delete of map keys, gc ${gc ? 'on (Deleted content)' : 'off (deleted Any kept)'}`)
  }
}

{
  // Text: typing merges into one item; non-BMP characters count two units.
  const doc = newDoc(1)
  const updates = recordUpdates(doc)
  const t = doc.getText('t')
  t.insert(0, 'a')
  t.insert(1, '😀')
  t.insert(3, 'b')
  saveUpdate('text_typed', Y.encodeStateAsUpdate(doc), 'three typed insertions merged into one String item')
  saveUpdate('text_second_insert', updates[1], 'transaction update of a non-BMP character with an origin')
  t.delete(1, 2)
  saveUpdate('text_delete_pair', Y.encodeStateAsUpdate(doc), 'text with a deleted surrogate pair (gc on)')
  // 300 and 20000 characters: lengths of two and three varUint bytes.
  const long = newDoc(2)
  long.getText('t').insert(0, 'é'.repeat(300) + 'z'.repeat(20000))
  saveUpdate('text_long', Y.encodeStateAsUpdate(long), 'long string: multi-byte length prefixes')
}

{
  // A remote insertion inside a surrogate pair splits it: both halves become U+FFFD.
  const a = newDoc(1)
  a.getText('t').insert(0, 'a😀')
  const b = newDoc(2)
  sync(a, b)
  b.getText('t').insert(2, 'X')
  sync(b, a)
  saveUpdate('text_split_pair', Y.encodeStateAsUpdate(a), 'string split inside a surrogate pair')
  // Encoding from a state vector that ends inside the pair writes the rest with U+FFFD.
  const c = newDoc(1)
  c.getText('t').insert(0, 'a😀bc')
  const full = Y.encodeStateAsUpdate(c)
  saveUpdate('text_pair_full', full, 'one String item "a😀bc"')
  for (const clock of [1, 2, 3]) {
    const sv = Y.encodeStateVector(newDocWithState(1, clock))
    saveUpdate(`text_pair_from_${clock}`, Y.encodeStateAsUpdate(c, sv),
      `the same item written from clock ${clock}`)
    offsets.push(`text_pair_full 1 ${clock} text_pair_from_${clock}`)
  }
}

{
  // Offsets inside Any, Deleted and GC runs.
  const doc = newDoc(4)
  const arr = doc.getArray('a')
  arr.push([1, 2, 3, 4, 5])
  const map = doc.getMap('m')
  map.set('n', new Y.Map())
  map.get('n').set('x', 'gone')
  map.get('n').set('y', 'gone too')
  map.delete('n')
  arr.delete(3, 2)
  const full = Y.encodeStateAsUpdate(doc)
  saveUpdate('offsets_full', full, 'Any run, a GC run and a Deleted run of one client')
  for (const clock of [2, 4, 6, 7]) {
    const sv = Y.encodeStateVector(newDocWithState(4, clock))
    saveUpdate(`offsets_from_${clock}`, Y.encodeStateAsUpdate(doc, sv), `the same state written from clock ${clock}`)
    offsets.push(`offsets_full 4 ${clock} offsets_from_${clock}`)
  }
}

{
  // Nested shared types of every kind, with formats, embeds and attributes.
  const doc = newDoc(7)
  doc.transact(() => {
    const m = doc.getMap('root')
    const inner = new Y.Map()
    m.set('map', inner)
    inner.set('x', 1)
    const arr = new Y.Array()
    m.set('array', arr)
    arr.push(['a'])
    const text = new Y.Text()
    arr.push([text])
    text.insert(0, 'bold', { bold: true })
    text.insert(4, ' plain')
    text.insertEmbed(10, { image: 'cat.png' })
    text.format(0, 2, { italic: { style: 'x' } })
    const frag = doc.getXmlFragment('xml')
    const el = new Y.XmlElement('p')
    el.setAttribute('class', 'lead')
    const xt = new Y.XmlText()
    el.insert(0, [xt])
    xt.insert(0, 'hi', { em: null })
    frag.insert(0, [el, new Y.XmlHook('widget')])
  })
  saveUpdate('nested_types', Y.encodeStateAsUpdate(doc),
    'maps, arrays, texts with formats and an embed, Xml element, text and hook')
}

{
  // Sub-documents: Doc content with its options.
  const doc = newDoc(8)
  doc.getMap('docs').set('plain', new Y.Doc({ guid: 'sub-plain' }))
  doc.getMap('docs').set('loaded', new Y.Doc({ guid: 'sub-loaded', autoLoad: true, gc: false, meta: { title: 'x', n: 2 } }))
  doc.getArray('list').push([new Y.Doc({ guid: 'sub-in-array' })])
  saveUpdate('subdocuments', Y.encodeStateAsUpdate(doc), 'Doc content with and without options')
}

{
  // Legacy JSON content: no current yjs API writes it, so the item is written
  // by hand, applied to yjs, and yjs' own encoding of the result is the fixture.
  const encoder = encoding.createEncoder()
  encoding.writeVarUint(encoder, 1) // one client
  encoding.writeVarUint(encoder, 2) // two structs
  encoding.writeVarUint(encoder, 9) // client
  encoding.writeVarUint(encoder, 0) // first clock
  encoding.writeUint8(encoder, 2) // JSON content, no origins, no key
  encoding.writeVarUint(encoder, 1) // parent is a root
  encoding.writeVarString(encoder, 'legacy')
  encoding.writeVarUint(encoder, 3)
  for (const text of ['{"a":[1,"x"]}', 'undefined', '"s\\n"']) encoding.writeVarString(encoder, text)
  encoding.writeUint8(encoder, 2 | 0x20) // JSON content under a map key
  encoding.writeVarUint(encoder, 1)
  encoding.writeVarString(encoder, 'legacy-map')
  encoding.writeVarString(encoder, 'key')
  encoding.writeVarUint(encoder, 1)
  encoding.writeVarString(encoder, 'null')
  encoding.writeVarUint(encoder, 0) // empty delete set
  const doc = newDoc(1)
  Y.applyUpdate(doc, encoding.toUint8Array(encoder))
  saveUpdate('json_content', Y.encodeStateAsUpdate(doc), 'legacy JSON content (array and map entry), re-encoded by yjs')
}

{
  // GC structs: the children of a deleted nested type are garbage collected.
  const doc = newDoc(11)
  const m = doc.getMap('m')
  m.set('n', new Y.Map())
  m.get('n').set('a', 'x')
  m.get('n').set('b', new Y.Text('nested text'))
  doc.getArray('keep').push(['kept'])
  m.delete('n')
  saveUpdate('gc_structs', Y.encodeStateAsUpdate(doc), 'GC structs of a deleted nested map')
  saveStateVector('gc_structs', doc, 'state vector of the GC fixture')
}

{
  // Several clients: sections and delete sets sorted by descending client id.
  const ids = [3, 2 ** 32 + 1, 2 ** 40 + 5, Number.MAX_SAFE_INTEGER, 0]
  const docs = ids.map(i => newDoc(i, false))
  docs.forEach((d, n) => {
    d.getArray('shared').insert(0, [`from ${n}`, n])
    d.getText('text').insert(0, `t${n}`)
  })
  for (const a of docs) for (const b of docs) if (a !== b) sync(a, b)
  docs[1].getArray('shared').delete(1, 3)
  docs[2].getText('text').delete(0, 4)
  docs[3].getMap('map').set('k', 'v')
  for (const a of docs) for (const b of docs) if (a !== b) sync(a, b)
  saveUpdate('many_clients', Y.encodeStateAsUpdate(docs[0]), 'five clients up to 2^53-1, interleaved, deletes (gc off)')
  saveStateVector('many_clients', docs[0], 'five clients up to 2^53-1')
  saveSnapshot('many_clients', Y.snapshot(docs[0]), 'snapshot of five clients with deletes')
  saveDeleteSet('many_clients', Y.createDeleteSetFromStructStore(docs[0].store), 'deleted ranges of several clients')
  const sv = new Map([[3, 1], [2 ** 40 + 5, 2]])
  const encSv = encoding.createEncoder()
  encoding.writeVarUint(encSv, sv.size)
  for (const [client, clock] of sv) {
    encoding.writeVarUint(encSv, client)
    encoding.writeVarUint(encSv, clock)
  }
  saveUpdate('many_clients_diff', Y.encodeStateAsUpdate(docs[0], encoding.toUint8Array(encSv)),
    'the same state relative to a state vector: sections start with an offset')
}

{
  // Skip structs: merging updates with a gap, and pending structs in a state encoding.
  const doc = newDoc(6)
  const updates = recordUpdates(doc)
  const t = doc.getText('t')
  t.insert(0, 'a')
  t.insert(1, 'b')
  t.insert(2, 'c')
  doc.getMap('m').set('k', 1)
  saveUpdate('merged_with_gap', Y.mergeUpdates([updates[0], updates[2], updates[3]]), 'merge of updates with a gap: a Skip struct')
  saveUpdate('merged_in_order', Y.mergeUpdates(updates), 'merge of consecutive updates')
  const partial = newDoc(20)
  Y.applyUpdate(partial, updates[0])
  Y.applyUpdate(partial, updates[3])
  saveUpdate('pending_state', Y.encodeStateAsUpdate(partial), 'state holding pending structs after a gap')
  saveUpdate('diff_update', Y.diffUpdate(Y.mergeUpdates(updates), Y.encodeStateVector(partial)), 'diffUpdate of a merged update')
}

{
  // Delete set shapes.
  const doc = newDoc(12, false)
  const t = doc.getText('t')
  t.insert(0, 'abcdefghijklmnopqrstuvwxyz')
  t.delete(1, 1)
  t.delete(3, 2)
  t.delete(10, 5)
  t.delete(0, 1)
  saveDeleteSet('one_client_ranges', Y.createDeleteSetFromStructStore(doc.store), 'sorted, merged ranges of one client')
  saveDeleteSet('empty', Y.createDeleteSet(), 'no deleted ranges')
  saveSnapshot('text_deletes', Y.snapshot(doc), 'snapshot of a text with deletes (gc off)')
  saveSnapshot('empty', Y.emptySnapshot, 'empty snapshot')
  saveStateVector('one_client', doc, 'one client')
  saveStateVector('empty', new Y.Doc(), 'empty document')
  saveUpdate('text_deletes', Y.encodeStateAsUpdate(doc), 'text with four deleted ranges (gc off)')
}

// ---------------------------------------------------------------------------
// Protocol messages (y-protocols framing) and awareness updates.

const describeMessageTail = (type, payload) => `${type} ${hex(payload)}`

const saveMessage = (name, build, expected, note) => {
  const encoder = encoding.createEncoder()
  build(encoder)
  save('message', name, encoding.toUint8Array(encoder), [expected], note)
}

{
  const doc = newDoc(1)
  doc.getMap('m').set('k', 'v')
  const empty = new Y.Doc()
  saveMessage('sync_step1_empty', e => { encoding.writeVarUint(e, 0); syncProtocol.writeSyncStep1(e, empty) },
    describeMessageTail('sync-step1', Y.encodeStateVector(empty)), 'sync step 1 of an empty document')
  saveMessage('sync_step1', e => { encoding.writeVarUint(e, 0); syncProtocol.writeSyncStep1(e, doc) },
    describeMessageTail('sync-step1', Y.encodeStateVector(doc)), 'sync step 1 with one client')
  saveMessage('sync_step2', e => { encoding.writeVarUint(e, 0); syncProtocol.writeSyncStep2(e, doc) },
    describeMessageTail('sync-step2', Y.encodeStateAsUpdate(doc)), 'sync step 2 with the whole state')
  const updates = recordUpdates(doc)
  doc.getMap('m').set('k', 'w')
  saveMessage('sync_update', e => { encoding.writeVarUint(e, 0); syncProtocol.writeUpdate(e, updates[0]) },
    describeMessageTail('sync-update', updates[0]), 'sync update of one transaction')
  saveMessage('sync_update_empty', e => { encoding.writeVarUint(e, 0); syncProtocol.writeUpdate(e, Y.encodeStateAsUpdate(new Y.Doc())) },
    describeMessageTail('sync-update', Y.encodeStateAsUpdate(new Y.Doc())), 'sync update of an empty update')
  saveMessage('auth_denied', e => { encoding.writeVarUint(e, 2); authProtocol.writePermissionDenied(e, 'no access ✋') },
    `auth-denied ${JSON.stringify('no access ✋')}`, 'permission denied with a reason')
  saveMessage('auth_granted', e => { encoding.writeVarUint(e, 2); encoding.writeVarUint(e, 1) },
    'auth-granted', 'permission granted')
  saveMessage('query_awareness', e => { encoding.writeVarUint(e, 3) }, 'query-awareness', 'awareness query')
  saveMessage('other_tag', e => { encoding.writeVarUint(e, 300); encoding.writeVarUint8Array(e, new Uint8Array([1, 2, 3])) },
    describeMessageTail('other 300', new Uint8Array([1, 2, 3])), 'unknown leading integer with its buffer')
}

{
  const doc = newDoc(1)
  const awareness = new awarenessProtocol.Awareness(doc)
  awareness.setLocalState({ n: 'a' })
  // Read back the way applyAwarenessUpdate reads an update.
  const describeAwareness = bytes => {
    const decoder = decoding.createDecoder(bytes)
    const entries = []
    for (let n = decoding.readVarUint(decoder); n > 0; n--) {
      const client = decoding.readVarUint(decoder)
      const clock = decoding.readVarUint(decoder)
      entries.push(`entry ${client} ${clock} ${JSON.stringify(JSON.parse(decoding.readVarString(decoder)))}`)
    }
    return entries
  }
  const own = awarenessProtocol.encodeAwarenessUpdate(awareness, [1])
  save('awareness', 'local_state', own, describeAwareness(own), 'first local state, clock 1')
  saveMessage('awareness', e => { encoding.writeVarUint(e, 1); encoding.writeVarUint8Array(e, own) },
    describeMessageTail('awareness', own), 'awareness message wrapping one entry')

  const peers = [2 ** 40 + 5, 77].map(client => {
    const peerDoc = newDoc(client)
    const peer = new awarenessProtocol.Awareness(peerDoc)
    peer.setLocalState({ user: { name: 'Zoë 😀', color: '#ff0000' }, cursor: [1, 2.5], slide: null })
    peer.setLocalState({ user: { name: 'Zoë 😀', color: '#00ff00' }, cursor: [1, 2.5], slide: null })
    return peer
  })
  for (const peer of peers) awarenessProtocol.applyAwarenessUpdate(awareness, awarenessProtocol.encodeAwarenessUpdate(peer, [peer.clientID]), 'peer')
  peers[1].setLocalState(null)
  awarenessProtocol.applyAwarenessUpdate(awareness, awarenessProtocol.encodeAwarenessUpdate(peers[1], [peers[1].clientID]), 'peer')
  const all = awarenessProtocol.encodeAwarenessUpdate(awareness, [1, 2 ** 40 + 5, 77])
  save('awareness', 'three_clients', all, describeAwareness(all), 'three entries, one of a client that left (null)')
  const none = awarenessProtocol.encodeAwarenessUpdate(awareness, [])
  save('awareness', 'empty', none, describeAwareness(none), 'no entries')
  // Awareness instances keep a renewal timer running until destroyed.
  for (const a of [awareness, ...peers]) a.destroy()
}

fs.writeFileSync(path.join(out, 'manifest.txt'),
  '# kind name  # what the fixture shows. Made by tests/node/make-fixtures.mjs.\n' +
  manifest.map(l => l + '\n').join(''))
fs.writeFileSync(path.join(out, 'offsets.txt'),
  '# full-state fixture, client, clock, fixture of the same state written from that clock\n' +
  offsets.map(l => l + '\n').join(''))
console.log(`${manifest.length} fixtures written to ${out}`)
