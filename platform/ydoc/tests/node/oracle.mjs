// A long-lived yjs process for tests/differential_test.cpp: it runs the same
// operations as our documents and answers with yjs' bytes.
//
//   node oracle.mjs      (commands on stdin, one answer line per command on stdout)
//
// Commands use the line language of make-scripts.mjs (doc, root, begin, end,
// map-set, map-set-bytes, map-set-type, map-delete, array-insert, array-push,
// array-delete, text-insert, text-delete, get, apply) plus:
//
//   reset                          forget every document
//   state <d> -|<sv hex>           encodeStateAsUpdate, whole or from that vector
//   sv <d>                         encodeStateVector
//   json <d> <v>                   the type's content, as make-scripts.mjs describes it
//   sync-step1 <d>                 a sync message (outer tag 0) with the doc's step 1
//   sync-reply <d> <hex>           y-protocols readSyncMessage of that sync message
//                                  (origin "sync"): "<answer hex or -> <updates or ->"
//   snapshot <d>                   encodeSnapshot(snapshot(doc))
//   snapshot-state <d> <hex>       the document as it stood at that encoded
//                                  snapshot: encodeStateAsUpdate of createDocFromSnapshot
//   snapshot-json <d> <hex> <root> map|array|text   that past document's root, described
//   clock <ms>                     the time every undo manager reads from now on
//   undo-manager <d> <timeout> <var,var...> <origin>...   an UndoManager over those
//                                  types tracking those origins (none: null);
//                                  its items record snapshots before and after
//   undo <d> / redo <d>            "popped" or "none", then the updates
//   stop-capturing <d>
//   undo-clear <d> 0|1 0|1         clear the undo stack, the redo stack
//   undo-stacks <d>                every stack item, undo stack then redo stack:
//                                  insertions, deletions (each as a snapshot with
//                                  an empty state vector), before, after
//
// Answers: for commands that may change a document, the hex of every update
// emitted since the previous answer (space separated), or "-" when none; for
// queries the hex or text asked for; "error <message>" when yjs threw.

import { setNow } from './fake-clock.mjs'
import * as Y from 'yjs'
import * as encoding from 'lib0/encoding'
import * as decoding from 'lib0/decoding'
import * as sync from 'y-protocols/sync'
import readline from 'node:readline'
import { hex, q, describeType, describeStacks, recordingUndoManager } from './describe.mjs'

const unhex = text => new Uint8Array(Buffer.from(text, 'hex'))

// Splits a line into words and JSON string literals.
const tokenize = line => {
  const tokens = []
  let i = 0
  while (i < line.length) {
    if (line[i] === ' ') { i++; continue }
    let end = i
    if (line[i] === '"') {
      for (end++; end < line.length && line[end] !== '"'; end++) if (line[end] === '\\') end++
      end++
    } else {
      while (end < line.length && line[end] !== ' ') end++
    }
    tokens.push(line.slice(i, end))
    i = end
  }
  return tokens
}

const text = token => JSON.parse(token)
const origin = token => token === 'none' ? null : text(token)
const anyOf = h => decoding.readAny(decoding.createDecoder(unhex(h)))
const newType = kind => kind === 'map' ? new Y.Map() : kind === 'array' ? new Y.Array() : new Y.Text()

let docs = []

const peer = token => docs[Number(token)]

const run = t => {
  const command = t[0]
  if (command === 'reset') {
    for (const d of docs) d.y.destroy()
    docs = []
    return '-'
  }
  if (command === 'doc') {
    const d = { y: new Y.Doc({ gc: t[3] === 'gc' }), vars: new Map(), emitted: [], txn: null }
    d.y.clientID = Number(t[2])
    d.y.on('update', update => d.emitted.push(hex(update)))
    docs[Number(t[1])] = d
    return '-'
  }
  if (command === 'clock') {
    setNow(Number(t[1]))
    return '-'
  }
  const d = peer(t[1])
  const changed = () => {
    const out = d.emitted.length === 0 ? '-' : d.emitted.join(' ')
    d.emitted = []
    return out
  }
  // An operation runs in the open transaction (begin ... end), or alone.
  const op = f => {
    if (d.ops !== undefined && d.ops !== null) { d.ops.push(f); return '-' }
    d.y.transact(f, null)
    return changed()
  }
  const v = name => d.vars.get(name)
  const elements = (tokens, first) => {
    const values = []
    for (const token of tokens.slice(first)) {
      const colon = token.indexOf(':')
      const kind = token.slice(0, colon)
      const rest = token.slice(colon + 1)
      if (kind === 'any') values.push(anyOf(rest))
      else if (kind === 'bytes') values.push(unhex(rest))
      else {
        const y = newType(kind)
        d.vars.set(rest, y)
        values.push(y)
      }
    }
    return values
  }
  switch (command) {
    case 'root': {
      const name = text(t[4])
      d.vars.set(t[2], t[3] === 'map' ? d.y.getMap(name) : t[3] === 'array' ? d.y.getArray(name) : d.y.getText(name))
      return '-'
    }
    case 'begin':
      d.ops = []
      d.origin = origin(t[2])
      return '-'
    case 'end': {
      const ops = d.ops
      d.ops = null
      d.y.transact(() => { for (const f of ops) f() }, d.origin)
      return changed()
    }
    case 'map-set': { const m = v(t[2]); const value = anyOf(t[4]); return op(() => m.set(text(t[3]), value)) }
    case 'map-set-bytes': { const m = v(t[2]); return op(() => m.set(text(t[3]), unhex(t[4]))) }
    case 'map-set-type': {
      const m = v(t[2])
      const y = newType(t[4])
      d.vars.set(t[5], y)
      const initial = t.length > 6 ? text(t[6]) : undefined
      return op(() => { m.set(text(t[3]), y); if (initial !== undefined) y.insert(0, initial) })
    }
    case 'map-delete': { const m = v(t[2]); return op(() => m.delete(text(t[3]))) }
    case 'array-insert': { const a = v(t[2]); const values = elements(t, 4); return op(() => a.insert(Number(t[3]), values)) }
    case 'array-push': { const a = v(t[2]); const values = elements(t, 3); return op(() => a.push(values)) }
    case 'array-delete': { const a = v(t[2]); return op(() => a.delete(Number(t[3]), Number(t[4]))) }
    case 'text-insert': { const x = v(t[2]); return op(() => x.insert(Number(t[3]), text(t[4]))) }
    case 'text-delete': { const x = v(t[2]); return op(() => x.delete(Number(t[3]), Number(t[4]))) }
    case 'get': {
      // Nested types made in the open transaction are bound already; reading
      // from a type itself made in this transaction is not supported.
      const from = v(t[3])
      d.vars.set(t[2], t[4] === 'key' ? from.get(text(t[5])) : from.get(Number(t[5])))
      return '-'
    }
    case 'apply':
      Y.applyUpdate(d.y, unhex(t[2]), origin(t[3]))
      return changed()
    case 'state': return hex(t[2] === '-' ? Y.encodeStateAsUpdate(d.y) : Y.encodeStateAsUpdate(d.y, unhex(t[2])))
    case 'sv': return hex(Y.encodeStateVector(d.y))
    case 'json': return q(describeType(v(t[2])))
    case 'sync-step1': {
      const encoder = encoding.createEncoder()
      encoding.writeVarUint(encoder, 0)
      sync.writeSyncStep1(encoder, d.y)
      return hex(encoding.toUint8Array(encoder))
    }
    case 'sync-reply': {
      const decoder = decoding.createDecoder(unhex(t[2]))
      if (decoding.readVarUint(decoder) !== 0) throw new Error('not a sync message')
      const encoder = encoding.createEncoder()
      encoding.writeVarUint(encoder, 0)
      sync.readSyncMessage(decoder, encoder, d.y, 'sync')
      const answer = encoding.length(encoder) > 1 ? hex(encoding.toUint8Array(encoder)) : '-'
      return `${answer} ${changed()}`
    }
    case 'undo-manager':
      d.um = recordingUndoManager(d.y, t[3].split(',').map(v), {
        captureTimeout: Number(t[2]),
        trackedOrigins: new Set(t.slice(4).map(origin))
      })
      return '-'
    case 'undo':
    case 'redo': {
      const popped = command === 'undo' ? d.um.undo() : d.um.redo()
      return `${popped ? 'popped' : 'none'} ${changed()}`
    }
    case 'stop-capturing':
      d.um.stopCapturing()
      return '-'
    case 'undo-clear':
      d.um.clear(t[2] === '1', t[3] === '1')
      return changed()
    case 'undo-stacks': return describeStacks(d.um)
    case 'snapshot': return hex(Y.encodeSnapshot(Y.snapshot(d.y)))
    case 'snapshot-state': {
      const past = Y.createDocFromSnapshot(d.y, Y.decodeSnapshot(unhex(t[2])))
      const out = hex(Y.encodeStateAsUpdate(past))
      past.destroy()
      return out
    }
    case 'snapshot-json': {
      const past = Y.createDocFromSnapshot(d.y, Y.decodeSnapshot(unhex(t[2])))
      const name = text(t[3])
      const root = t[4] === 'map' ? past.getMap(name) : t[4] === 'array' ? past.getArray(name) : past.getText(name)
      const out = q(describeType(root))
      past.destroy()
      return out
    }
  }
  throw new Error(`unknown command ${command}`)
}

const lines = readline.createInterface({ input: process.stdin })
const out = []
let scheduled = false
lines.on('line', line => {
  let answer
  try {
    answer = run(tokenize(line))
  } catch (e) {
    answer = `error ${String(e && e.message ? e.message : e).replace(/\n/g, ' ')}`
  }
  out.push(answer + '\n')
  if (!scheduled) {
    scheduled = true
    setImmediate(() => { scheduled = false; process.stdout.write(out.join('')); out.length = 0 })
  }
})
