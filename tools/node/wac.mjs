// Solves an EPD suite through the xboard protocol, one position at a time
// ("new", "force", "setboard", "st N", "go"), and checks each move against
// the record's best moves with chess.js.
// Usage: node wac.mjs EPD SECONDS NAME -- COMMAND [ARGS...]
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';
import { XboardEngine } from './xboard-engine.mjs';

const [epd, seconds, name, dashes, command, ...args] = process.argv.slice(2);
if (dashes !== '--' || !command) {
  console.error('usage: node wac.mjs EPD SECONDS NAME -- COMMAND [ARGS...]');
  process.exit(2);
}
const strip = (san) => san.replace(/[+#!?]/g, '');
const engine = new XboardEngine(command, args);
await engine.start();
let solved = 0, total = 0;
const missed = [];
for (const line of readFileSync(epd, 'utf8').split('\n')) {
  const m = line.match(/^(\S+ \S+ \S+ \S+)\s+(.*)$/);
  if (!m) continue;
  const fen = `${m[1]} 0 1`;
  const best = ((m[2].match(/bm ([^;]+);/) || [])[1] || '').split(/\s+/).filter(Boolean).map(strip);
  const id = (m[2].match(/id "([^"]+)"/) || [])[1] || `#${total + 1}`;
  total++;
  engine.send('new');
  engine.send('force');
  engine.send(`setboard ${fen}`);
  engine.send(`st ${seconds}`);
  engine.send('go');
  const move = await engine.waitMove(seconds * 1000 * 10 + 5000);
  let san = null;
  if (move) {
    try {
      const chess = new Chess(fen);
      const from = move.slice(0, 2), to = move.slice(2, 4), promotion = move[4];
      san = strip(chess.move({ from, to, promotion }).san);
    } catch {
      san = `illegal:${move}`;
    }
  }
  if (san && best.includes(san)) solved++;
  else missed.push(`${id} ${san ?? 'no move'} (bm ${best.join(' ')})`);
}
engine.quit();
console.log(`${name}: ${solved} / ${total} solved at ${seconds} s a position`);
if (process.env.WAC_MISSED) missed.forEach((x) => console.log(`  missed ${x}`));
