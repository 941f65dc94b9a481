// Self-play through the xboard protocol: one engine plays both sides at a
// fixed depth ("go" after each of its moves), from the opening position
// after a few random legal moves, and chess.js checks every move and every
// result the engine announces.
// Usage: node selfplay.mjs GAMES DEPTH -- COMMAND [ARGS...]
import { Chess } from 'chess.js';
import { XboardEngine } from './xboard-engine.mjs';

const [gamesArg, depthArg, dashes, command, ...args] = process.argv.slice(2);
if (dashes !== '--' || !command) {
  console.error('usage: node selfplay.mjs GAMES DEPTH -- COMMAND [ARGS...]');
  process.exit(2);
}
const games = Number(gamesArg), depth = Number(depthArg);
const MAX_PLIES = 300;
const resultLine = /^(1-0|0-1|1\/2-1\/2) \{([^}]*)\}/;
const engine = new XboardEngine(command, args);
await engine.start();
const faults = [];
const tally = { '1-0': 0, '0-1': 0, '1/2-1/2': 0, unfinished: 0, ownDraws: 0 };
let checked = 0;
for (let g = 1; g <= games; g++) {
  const chess = new Chess();
  engine.send('new');
  engine.send('force');
  engine.send(`depth ${depth}`);
  for (let i = 0, n = 2 + (g % 5); i < n; i++) {
    const moves = chess.moves({ verbose: true });
    const m = moves[Math.floor(Math.random() * moves.length)];
    chess.move(m);
    engine.send(m.lan);
  }
  engine.send('go');
  let ended = null;
  while (!ended && chess.history().length < MAX_PLIES) {
    const line = await engine.waitFor(
      (l) => (/^move /.test(l) || resultLine.test(l) || /^(Illegal|Error)/.test(l) ? l : null), 60000);
    if (line === null) {
      faults.push(`game ${g}: no answer after ${chess.history().join(' ')}`);
      ended = 'broken';
      break;
    }
    if (/^(Illegal|Error)/.test(line)) {
      faults.push(`game ${g}: engine said "${line}"`);
      continue;
    }
    const r = line.match(resultLine);
    if (r) {
      ended = r;
      break;
    }
    const lan = line.slice(5).trim();
    try {
      chess.move({ from: lan.slice(0, 2), to: lan.slice(2, 4), promotion: lan[4] });
    } catch {
      faults.push(`game ${g}: illegal move ${lan} in ${chess.fen()}`);
      ended = 'broken';
      break;
    }
    checked++;
    // A result follows the move at once when the move ends the game.
    const next = await engine.waitFor((l) => (resultLine.test(l) ? l : null), chess.isGameOver() ? 5000 : 20);
    if (next) {
      ended = next.match(resultLine);
      break;
    }
    if (chess.isCheckmate() || chess.isStalemate()) faults.push(`game ${g}: no result announced in ${chess.fen()}`);
    engine.send('go');
  }
  if (Array.isArray(ended)) {
    const [, result, why] = ended;
    tally[result]++;
    const mate = chess.isCheckmate();
    const truth = mate ? (chess.turn() === 'w' ? '0-1' : '1-0') : null;
    if (mate && result !== truth) faults.push(`game ${g}: ${result} {${why}} but ${truth} on the board`);
    if (!mate && result !== '1/2-1/2') faults.push(`game ${g}: ${result} {${why}} without checkmate`);
    if (/Stalemate/.test(why) && !chess.isStalemate()) faults.push(`game ${g}: {${why}} but no stalemate`);
    // The engine's dead-draw rule is wider than the laws' (two minors).
    if (result === '1/2-1/2' && !chess.isDraw()) tally.ownDraws++;
  } else if (ended !== 'broken') {
    tally.unfinished++;
  }
  engine.send('force');
}
engine.quit();
console.log(
  `self-play: ${games} games at depth ${depth}, ${checked} engine moves checked; ` +
    `1-0 ${tally['1-0']}, 0-1 ${tally['0-1']}, draws ${tally['1/2-1/2']} ` +
    `(${tally.ownDraws} by the engine's own draw rule only), stopped at ${MAX_PLIES} plies ${tally.unfinished}; ` +
    `faults: ${faults.length}`);
faults.forEach((f) => console.log(`  FAULT ${f}`));
process.exit(faults.length ? 1 : 0);
