// Writes fixtures/awareness_machine.txt from the real y-protocols awareness
// state machine pinned in package-lock.json:
//
//   npm ci && node make-awareness-fixture.mjs [output file]
//
// One line per step, tab-separated: the operation (`set` with the state's
// JSON text in hex, or `-` for no state; `apply` with the received update in
// hex; `remove` with client ids), the "change" and "update" event contents,
// the clients known afterwards (in the order they were first met) and the
// awareness update encoding all of them.
//
// Our local state starts absent, and its first publication has clock 1. To
// start y-protocols the same way, the `{}` its constructor publishes at clock 0
// is dropped from the states map (its clock 0 stays, so the next set is 1).
// Deterministic: running it twice gives the same file.

import * as Y from 'yjs'
import * as encoding from 'lib0/encoding'
import * as awarenessProtocol from 'y-protocols/awareness'
import fs from 'node:fs'
import path from 'node:path'
import { fileURLToPath } from 'node:url'

const here = path.dirname(fileURLToPath(import.meta.url))
const out = path.resolve(process.argv[2] ?? path.join(here, '..', 'fixtures', 'awareness_machine.txt'))

const hex = bytes => Buffer.from(bytes).toString('hex')
const ids = list => '[' + list.map(id => `${id},`).join('') + ']'
const show = c => (c ? `+${ids(c.added)} ~${ids(c.updated)} -${ids(c.removed)}` : '+[] ~[] -[]')

const remote = entries => {
  const encoder = encoding.createEncoder()
  encoding.writeVarUint(encoder, entries.length)
  for (const [client, clock, state] of entries) {
    encoding.writeVarUint(encoder, client)
    encoding.writeVarUint(encoder, clock)
    encoding.writeVarString(encoder, JSON.stringify(state))
  }
  return encoding.toUint8Array(encoder)
}

const self = 7
const doc = new Y.Doc()
doc.clientID = self
const aw = new awarenessProtocol.Awareness(doc)
aw.states.delete(self)

const steps = [
  ['set', { n: 'a' }],
  ['set', { n: 'a' }],
  ['apply', [[300, 1, { x: 1 }], [9, 4, [1, 2]]]],
  ['apply', [[300, 1, { x: 2 }]]],
  ['apply', [[300, 2, { x: 1 }]]],
  ['apply', [[9, 4, null]]],
  ['apply', [[self, 3, null]]],
  ['apply', [[9, 5, 's'], [2 ** 40 + 5, 1, { big: true }], [11, 0, {}], [12, 2, null]]],
  ['remove', [300, self, 12]],
  ['set', { n: 'b', c: [1, 2.5, 'é😀'] }],
  ['apply', [[9, 6, null], [300, 3, { x: 3 }]]],
  ['set', null],
  ['apply', [[self, 9, { n: 'z' }]]],
]

const lines = ['# op\targ\tchange\tupdate\tclients\tencoding of all clients. Made by tests/node/make-awareness-fixture.mjs.']
for (const [op, arg] of steps) {
  let change = null
  let update = null
  const onChange = c => { change = c }
  const onUpdate = u => { update = u }
  aw.on('change', onChange)
  aw.on('update', onUpdate)
  let argText
  if (op === 'set') {
    aw.setLocalState(arg)
    argText = arg === null ? '-' : hex(Buffer.from(JSON.stringify(arg), 'utf8'))
  } else if (op === 'apply') {
    const bytes = remote(arg)
    awarenessProtocol.applyAwarenessUpdate(aw, bytes, 'remote')
    argText = hex(bytes)
  } else {
    awarenessProtocol.removeAwarenessStates(aw, arg, 'test')
    argText = arg.join(',')
  }
  aw.off('change', onChange)
  aw.off('update', onUpdate)
  const clients = [...aw.meta.keys()]
  const all = awarenessProtocol.encodeAwarenessUpdate(aw, clients)
  lines.push([op, argText, show(change), show(update), clients.join(','), hex(all)].join('\t'))
}
clearInterval(aw._checkInterval)
fs.writeFileSync(out, lines.join('\n') + '\n')
process.exit(0)
