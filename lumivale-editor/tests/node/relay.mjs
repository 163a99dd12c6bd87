// A relay on the real yjs and y-protocols, for the editor's sync interop test:
// it plays the server role (as y-websocket's server does) over a pipe.
//
//   node relay.mjs <node_modules folder>     (one command a line on stdin, one answer line each)
//
//   connect                 a new connection; answers its number (greeted with step 1 and awareness)
//   recv <conn> <hex>       a message from that connection: readSyncMessage or applyAwarenessUpdate
//   take <conn>             the messages for that connection, hex, space separated ("-": none)
//   sv                      the relay document's state vector
//   json                    the relay document's roots as JSON
//   fresh-step1             the step 1 of a fresh document
//   fresh <hex>             a fresh document given that answer: "<state vector hex> <its roots as JSON>"
//   awareness <client>      JSON.stringify of that client's awareness state ("-": none)
//   peer-awareness <json>   the awareness message of a fresh yjs client publishing that state
import readline from 'node:readline'
import { pathToFileURL } from 'node:url'

const modules = process.argv[2]
const load = file => import(pathToFileURL(`${modules}/${file}`).href)
const Y = await load('yjs/dist/yjs.mjs')
const sync = await load('y-protocols/sync.js')
const awarenessProtocol = await load('y-protocols/awareness.js')
const encoding = await load('lib0/encoding.js')
const decoding = await load('lib0/decoding.js')

const hex = bytes => Buffer.from(bytes).toString('hex')
const unhex = text => new Uint8Array(Buffer.from(text, 'hex'))
const roots = ['meta', 'theme', 'theme_revisions', 'templates', 'slides', 'data_sources', 'story_outline',
  'bundle_bootstrap']
const arrays = ['order', 'data_source_order']
const rootsJson = doc => JSON.stringify([
  ...roots.map(name => [name, doc.getMap(name).toJSON()]),
  ...arrays.map(name => [name, doc.getArray(name).toJSON()])
])

const doc = new Y.Doc()
const awareness = new awarenessProtocol.Awareness(doc)
awareness.setLocalState(null)
const inboxes = []
const broadcast = message => inboxes.forEach(inbox => inbox.push(message))

doc.on('update', update => {
  const encoder = encoding.createEncoder()
  encoding.writeVarUint(encoder, 0)
  sync.writeUpdate(encoder, update)
  broadcast(encoding.toUint8Array(encoder))
})
awareness.on('update', ({ added, updated, removed }) => {
  const encoder = encoding.createEncoder()
  encoding.writeVarUint(encoder, 1)
  encoding.writeVarUint8Array(encoder,
    awarenessProtocol.encodeAwarenessUpdate(awareness, added.concat(updated, removed)))
  broadcast(encoding.toUint8Array(encoder))
})

const connect = () => {
  const inbox = []
  inboxes.push(inbox)
  const encoder = encoding.createEncoder()
  encoding.writeVarUint(encoder, 0)
  sync.writeSyncStep1(encoder, doc)
  inbox.push(encoding.toUint8Array(encoder))
  const states = [...awareness.getStates().keys()]
  if (states.length > 0) {
    const aw = encoding.createEncoder()
    encoding.writeVarUint(aw, 1)
    encoding.writeVarUint8Array(aw, awarenessProtocol.encodeAwarenessUpdate(awareness, states))
    inbox.push(encoding.toUint8Array(aw))
  }
  return inboxes.length - 1
}

const receive = (conn, bytes) => {
  const decoder = decoding.createDecoder(bytes)
  const encoder = encoding.createEncoder()
  const type = decoding.readVarUint(decoder)
  if (type === 0) {
    encoding.writeVarUint(encoder, 0)
    sync.readSyncMessage(decoder, encoder, doc, conn)
    if (encoding.length(encoder) > 1) inboxes[conn].push(encoding.toUint8Array(encoder))
  } else if (type === 1) {
    awarenessProtocol.applyAwarenessUpdate(awareness, decoding.readVarUint8Array(decoder), conn)
  }
}

let fresh = null
const answer = line => {
  const [command, ...args] = line.split(' ')
  switch (command) {
    case 'connect': return String(connect())
    case 'recv': receive(Number(args[0]), unhex(args[1])); return '-'
    case 'take': {
      const messages = inboxes[Number(args[0])].splice(0)
      return messages.length === 0 ? '-' : messages.map(hex).join(' ')
    }
    case 'sv': return hex(Y.encodeStateVector(doc))
    case 'json': return rootsJson(doc)
    case 'fresh-step1': {
      fresh = new Y.Doc()
      const encoder = encoding.createEncoder()
      encoding.writeVarUint(encoder, 0)
      sync.writeSyncStep1(encoder, fresh)
      return hex(encoding.toUint8Array(encoder))
    }
    case 'fresh': {
      const decoder = decoding.createDecoder(unhex(args[0]))
      if (decoding.readVarUint(decoder) !== 0) return 'error not a sync message'
      sync.readSyncMessage(decoder, encoding.createEncoder(), fresh, 'editor')
      return `${hex(Y.encodeStateVector(fresh))} ${rootsJson(fresh)}`
    }
    case 'awareness': {
      const state = awareness.getStates().get(Number(args[0]))
      return state === undefined ? '-' : JSON.stringify(state)
    }
    case 'peer-awareness': {
      const peer = new awarenessProtocol.Awareness(new Y.Doc())
      peer.setLocalState(JSON.parse(args.join(' ')))
      const encoder = encoding.createEncoder()
      encoding.writeVarUint(encoder, 1)
      encoding.writeVarUint8Array(encoder, awarenessProtocol.encodeAwarenessUpdate(peer, [peer.clientID]))
      peer.destroy()
      return hex(encoding.toUint8Array(encoder))
    }
    default: return `error unknown command ${command}`
  }
}

const lines = readline.createInterface({ input: process.stdin })
lines.on('line', line => {
  let reply
  try {
    reply = answer(line)
  } catch (e) {
    reply = `error ${String(e.message).replace(/\n/g, ' ')}`
  }
  process.stdout.write(reply + '\n')
})
lines.on('close', () => process.exit(0))
