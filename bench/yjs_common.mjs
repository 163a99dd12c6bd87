// What the yjs side of the bench/*_vs_yjs.sh comparisons shares: the real
// yjs from the pinned test packages of platform/ydoc
// (platform/ydoc/tests/node), the padded ids the C++ programs make, and the
// median of a run's times.

import { createRequire } from 'node:module'
import path from 'node:path'
import { pathToFileURL } from 'node:url'

const packages = createRequire(new URL('../platform/ydoc/tests/node/package.json', import.meta.url))
const yjsFolder = path.dirname(packages.resolve('yjs/package.json'))
export const Y = await import(pathToFileURL(path.join(yjsFolder, 'dist/yjs.mjs')).href)

export const paddedId = (prefix, n) => prefix + String(n).padStart(22, '0')

export const median = values => {
  const sorted = [...values].sort((a, b) => a - b)
  const mid = sorted.length >> 1
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2
}
