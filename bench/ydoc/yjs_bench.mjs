// The workloads of bench/ydoc_bench.cpp run with the real yjs, step for step
// the same (same xorshift32 draws, same documents, same transactions), so the
// two medians can be compared. bench/ydoc_vs_yjs.sh runs both.
//
//   node bench/ydoc/yjs_bench.mjs [repetitions]
//
// Prints one line per workload: name, median milliseconds of one run, and the
// byte counters that must equal the C++ program's. yjs comes from the pinned
// test packages of platform/ydoc, through bench/yjs_common.mjs.

import { Y, median, paddedId } from '../yjs_common.mjs'

const repetitions = Number(process.argv[2] ?? 5)
const deckSlides = 500
const deckElements = 20
const streamEdits = 1000

const xorshift = seed => {
  let x = seed
  return () => {
    x ^= x << 13
    x ^= x >>> 17
    x ^= x << 5
    x >>>= 0
    return x
  }
}

const slideId = s => paddedId('01HZ', s)


// Runs `once` a few times to warm the JIT, then `repetitions` times; each
// repetition's time is the mean of `iterations` calls, as Google Benchmark reports.
const measure = (once, iterations = 1, warmups = 2) => {
  for (let i = 0; i < warmups; i++) once()
  const times = []
  for (let r = 0; r < repetitions; r++) {
    const start = performance.now()
    for (let i = 0; i < iterations; i++) once()
    times.push((performance.now() - start) / iterations)
  }
  return median(times)
}

const report = (name, ms, counters) => {
  const extra = Object.entries(counters).map(([k, v]) => `${k}=${v}`).join(' ')
  console.log(`${name} ${ms.toFixed(3)} ${extra}`)
}

// --- Sequential typing with sync.

const typing = n => {
  const rng = xorshift(1)
  let input = ''
  for (let i = 0; i < n; i++) input += String.fromCharCode(97 + rng() % 26)
  let updateBytes = 0
  let docBytes = 0
  const once = () => {
    const doc1 = new Y.Doc()
    doc1.clientID = 1
    const doc2 = new Y.Doc()
    doc2.clientID = 2
    const text1 = doc1.getText('text')
    updateBytes = 0
    doc1.on('update', update => {
      updateBytes += update.length
      Y.applyUpdate(doc2, update)
    })
    for (let i = 0; i < n; i++) doc1.transact(() => text1.insert(i, input[i]))
    if (doc2.getText('text').toString() !== input) throw new Error("the peer's text differs")
    docBytes = Y.encodeStateAsUpdate(doc2).length
  }
  const ms = measure(once, n <= 6000 ? 10 : 1, n <= 6000 ? 5 : 1)
  report(`Typing/${n}`, ms, { update_bytes: updateBytes, doc_bytes: docBytes })
}

// --- Watch item: characters at random positions.

const randomTyping = n => {
  const rng = xorshift(3)
  const inserts = []
  for (let i = 0; i < n; i++) inserts.push([rng() % (i + 1), String.fromCharCode(97 + rng() % 26)])
  let updateBytes = 0
  let docBytes = 0
  const once = () => {
    const doc1 = new Y.Doc()
    doc1.clientID = 1
    const doc2 = new Y.Doc()
    doc2.clientID = 2
    const text1 = doc1.getText('text')
    updateBytes = 0
    doc1.on('update', update => {
      updateBytes += update.length
      Y.applyUpdate(doc2, update)
    })
    for (const [index, c] of inserts) doc1.transact(() => text1.insert(index, c))
    if (doc2.getText('text').toString() !== text1.toString()) throw new Error("the peer's text differs")
    docBytes = Y.encodeStateAsUpdate(doc2).length
  }
  report(`RandomTyping/${n}`, measure(once, 10, 5), { update_bytes: updateBytes, doc_bytes: docBytes })
}

// --- The deck.

const buildDeck = doc => {
  const rng = xorshift(7)
  const order = doc.getArray('order')
  const slides = doc.getMap('slides')
  doc.transact(() => {
    for (let s = 0; s < deckSlides; s++) {
      const id = slideId(s)
      order.push([id])
      const slide = new Y.Map()
      slides.set(id, slide)
      slide.set('id', id)
      slide.set('size', '{"w":1920,"h":1080}')
      slide.set('background', '{"type":"color","color":"#ffffff"}')
      const notes = new Y.Text()
      slide.set('notes', notes)
      notes.insert(0, `Notes for slide ${s}`)
      const elements = new Y.Array()
      slide.set('elements', elements)
      for (let e = 0; e < deckElements; e++) {
        const element = new Y.Map()
        elements.push([element])
        element.set('id', paddedId('01HE', s * deckElements + e))
        const transform = new Y.Map()
        element.set('transform', transform)
        transform.set('x', (rng() % 19200) / 10)
        transform.set('y', (rng() % 10800) / 10)
        transform.set('w', 100 + rng() % 800)
        transform.set('h', 40 + rng() % 400)
        transform.set('rotation', 0)
        element.set('opacity', 1)
        element.set('locked', false)
        element.set('kind', '{"type":"text","font_family":"Inter","font_size":28,"color":"#181b29","align":"left"}')
        const content = new Y.Text()
        element.set('content', content)
        content.insert(0, `Slide ${s} element ${e}: a few words of text to read`)
        element.set('element_order_base', `[${e + 1}]`)
      }
    }
  }, 'local')
}

const newDeck = () => {
  const doc = new Y.Doc()
  doc.clientID = 1
  buildDeck(doc)
  return doc
}

// --- Deck fork.

const deckFork = () => {
  const source = newDeck()
  let bytes = 0
  const once = () => {
    const update = Y.encodeStateAsUpdate(source)
    const fork = new Y.Doc({ gc: false })
    fork.clientID = 3
    Y.applyUpdate(fork, update)
    bytes = update.length
  }
  report('DeckFork', measure(once), { state_bytes: bytes })
}

// --- Edit stream.

const edit = (doc, slides, rng) => {
  const s = rng() % deckSlides
  const e = rng() % deckElements
  const key = rng() % 2 ? 'x' : 'y'
  const value = rng() % 1600
  doc.transact(() => {
    const slide = slides.get(slideId(s))
    const element = slide.get('elements').get(e)
    element.get('transform').set(key, value)
  }, 'local')
}

// Each repetition starts from a fresh deck and peer, as each of Google
// Benchmark's repetitions does, and times 10 batches (the C++ iteration count).
const editStream = () => {
  let updateBytes = 0
  const repetition = () => {
    const doc = newDeck()
    const peer = new Y.Doc()
    peer.clientID = 2
    Y.applyUpdate(peer, Y.encodeStateAsUpdate(doc))
    updateBytes = 0
    doc.on('update', update => {
      updateBytes += update.length
      Y.applyUpdate(peer, update, 'remote')
    })
    const slides = doc.getMap('slides')
    const rng = xorshift(11)
    const batches = 10
    const start = performance.now()
    for (let b = 0; b < batches; b++) {
      for (let i = 0; i < streamEdits; i++) edit(doc, slides, rng)
    }
    const ms = (performance.now() - start) / batches
    const sv = d => Buffer.from(Y.encodeStateVector(d)).toString('hex')
    if (sv(doc) !== sv(peer)) throw new Error('the peer did not follow')
    updateBytes /= batches
    return ms
  }
  repetition()  // warms the JIT
  const times = []
  for (let r = 0; r < repetitions; r++) times.push(repetition())
  report('EditStream', median(times), { update_bytes: updateBytes })
}

typing(6000)
typing(100000)
randomTyping(6000)
deckFork()
editStream()
