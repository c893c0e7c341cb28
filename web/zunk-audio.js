// The page's audio output: plays what the player's mixer renders into a ring in the program's shared
// memory (src/platform/sound/device_web.cpp has the other end and the layout). It never waits: when
// the ring is short it plays silence for the rest of the quantum and counts an underrun.
'use strict';

const OPEN = 0, WRITTEN = 1, TAKEN = 2, UNDERRUNS = 3;  // 32-bit words at the ring's start
// The mixer's thread renders a period (1024 frames) whenever no more than two are queued
// (device_web.cpp): it is woken only then, not after every quantum, so it sleeps between periods.
const WAKE_AT = 2 * 1024;

class ZunkOutput extends AudioWorkletProcessor {
  constructor() {
    super();
    this.words = null;
    this.samples = null;
    this.frames = 0;
    this.capture = null;   // Int16Array being filled for the page, or null
    this.captured = 0;
    this.heard = false;    // the first sound that played was told to the page
    this.port.onmessage = (event) => {
      const message = event.data;
      if (message.ring !== undefined) {
        this.words = new Int32Array(message.buffer, message.ring, 4);
        this.samples = new Int16Array(message.buffer, message.ring + 16, message.frames * 2);
        this.frames = message.frames;
      }
      if (message.capture !== undefined) {
        this.capture = new Int16Array(message.capture * 2);
        this.captured = 0;
      }
    };
  }

  // What the ring gave is kept for the page, sample for sample, until the capture is full.
  keep(sample) {
    this.capture[this.captured++] = sample;
    if (this.captured === this.capture.length) {
      this.port.postMessage({ captured: this.capture }, [this.capture.buffer]);
      this.capture = null;
    }
  }

  process(inputs, outputs) {
    const left = outputs[0][0], right = outputs[0][1] || outputs[0][0];
    const quantum = left.length;
    let count = 0;
    if (this.words && Atomics.load(this.words, OPEN) !== 0) {
      const taken = Atomics.load(this.words, TAKEN);
      const queued = (Atomics.load(this.words, WRITTEN) - taken) >>> 0;
      count = Math.min(quantum, queued);
      for (let i = 0; i < count; ++i) {
        const at = ((taken + i) % this.frames) * 2;
        const l = this.samples[at], r = this.samples[at + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        if (this.capture) { this.keep(l); if (this.capture) this.keep(r); }
        if (!this.heard && (l | r) !== 0) { this.heard = true; this.port.postMessage({ heard: true }); }
      }
      Atomics.store(this.words, TAKEN, (taken + count) | 0);
      if (queued - count <= WAKE_AT) Atomics.notify(this.words, TAKEN, 1);
      if (count < quantum) Atomics.add(this.words, UNDERRUNS, 1);
    }
    left.fill(0, count);
    if (right !== left) right.fill(0, count);
    return true;
  }
}

registerProcessor('zunk-output', ZunkOutput);
