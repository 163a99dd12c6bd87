// What the real yjs sees in a document bootstrapped from a bundle, for the
// bootstrap's interop test:
//
//   node bootstrap_interop.mjs <update file>   prints the bootstrap identity and the state vector's clients
//
// yjs comes from the pinned test packages of platform/ydoc.

import { createRequire } from 'node:module'
import { readFileSync } from 'node:fs'
import path from 'node:path'
import { pathToFileURL } from 'node:url'

const packages = createRequire(new URL('../../../platform/ydoc/tests/node/package.json', import.meta.url))
const yjsFolder = path.dirname(packages.resolve('yjs/package.json'))
const Y = await import(pathToFileURL(path.join(yjsFolder, 'dist/yjs.mjs')).href)

const [file] = process.argv.slice(2)
const doc = new Y.Doc()
Y.applyUpdate(doc, new Uint8Array(readFileSync(file)))
const identity = doc.getMap('bundle_bootstrap').get('identity')
console.log(`identity ${typeof identity} ${identity}`)
const clients = [...Y.decodeStateVector(Y.encodeStateVector(doc)).keys()].sort((a, b) => a - b)
console.log(`clients ${clients.join(' ')}`)
