// A chess engine on pipes, spoken to in the xboard protocol.
import { spawn } from 'node:child_process';

export class XboardEngine {
  constructor(command, args = [], options = {}) {
    this.proc = spawn(command, args, { stdio: ['pipe', 'pipe', 'ignore'], ...options });
    this.buffer = '';
    this.lines = [];
    this.waiters = [];
    this.proc.stdout.setEncoding('utf8');
    this.proc.stdout.on('data', (chunk) => {
      this.buffer += chunk;
      let at;
      while ((at = this.buffer.indexOf('\n')) >= 0) {
        this.lines.push(this.buffer.slice(0, at).replace(/\r$/, ''));
        this.buffer = this.buffer.slice(at + 1);
      }
      this.wake();
    });
    this.proc.on('exit', () => { this.ended = true; this.wake(); });
  }
  send(text) { if (!this.ended) this.proc.stdin.write(text.endsWith('\n') ? text : text + '\n'); }
  wake() { const w = this.waiters; this.waiters = []; w.forEach((f) => f()); }
  // The first line (from those not yet taken) that `test` accepts, or null
  // after `ms` or when the engine ends.
  async waitFor(test, ms) {
    const deadline = Date.now() + ms;
    for (;;) {
      while (this.lines.length) {
        const line = this.lines.shift();
        const hit = test(line);
        if (hit) return hit;
      }
      if (this.ended || Date.now() >= deadline) return null;
      await new Promise((resolve) => {
        this.waiters.push(resolve);
        setTimeout(resolve, Math.max(1, deadline - Date.now()));
      });
    }
  }
  // The engine's next move in coordinate form.
  waitMove(ms) {
    return this.waitFor((l) => (l.match(/^(?:move|my move is\s*:?)\s+(\S+)/i) || [])[1], ms);
  }
  async start() {
    this.send('xboard');
    this.send('protover 2');
    // An engine of the first protocol never says done.
    await this.waitFor((l) => /done=1/.test(l), 2000);
  }
  quit() { this.send('quit'); setTimeout(() => this.proc.kill('SIGKILL'), 1000).unref(); }
}
