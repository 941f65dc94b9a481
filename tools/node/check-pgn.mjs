// Replays PGN games with chess.js, an independent move checker: every move
// must be legal and every result must be what the final position or the
// game's end comment says. Prints one line per game, then the score of
// the engine named by --engine and the faults found.
// Usage: node check-pgn.mjs [--engine NAME] FILE.pgn...
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const args = process.argv.slice(2);
let engine = 'Zarnik';
const files = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--engine') engine = args[++i];
  else files.push(args[i]);
}

// A game ends for one of these without any fault of the players.
const sound = /mates|checkmate|stalemate|repetition|50 move|fifty|insufficient|resigns|material|draw agreed|adjudication: (?!.*illegal)/i;
// And for these by somebody's fault.
const faulty = /time|illegal|crash|disconnect|forfeit|protocol|exit|error|not respond/i;

function games(text) {
  return text.split(/\r?\n(?=\[Event )/).map((g) => g.trim()).filter((g) => g.startsWith('[Event '));
}

let played = 0, points = 0, faults = 0;
for (const file of files) {
  for (const pgn of games(readFileSync(file, 'utf8'))) {
    played++;
    const tag = (name) => (pgn.match(new RegExp(`\\[${name} "([^"]*)"\\]`)) || [])[1] || '';
    const white = tag('White'), black = tag('Black'), result = tag('Result');
    const end = (pgn.match(/\{([^}]*)\}\s*(1-0|0-1|1\/2-1\/2|\*)\s*$/) || [])[1] || '';
    const problems = [];
    const chess = new Chess();
    try {
      // xboard writes two comments in a row at the end, which chess.js's
      // reader refuses; the moves are all that is checked.
      chess.loadPgn(pgn.replace(/\{[^}]*\}/g, ' '));
    } catch (e) {
      problems.push(`illegal or unreadable move: ${e.message}`);
    }
    const plies = chess.history().length;
    if (problems.length === 0) {
      const mated = chess.isCheckmate();
      const winner = chess.turn() === 'w' ? '0-1' : '1-0';
      if (mated && result !== winner) problems.push(`checkmate on the board but result ${result}`);
      if (!mated && /mates|checkmate/i.test(end)) problems.push(`"${end}" but no checkmate on the board`);
      if (chess.isStalemate() && result !== '1/2-1/2') problems.push(`stalemate but result ${result}`);
      if (result === '*') problems.push('no result');
      if (result === '1/2-1/2' && !chess.isDraw() && !/repetition|agreed|adjudication|material|50|fifty/i.test(end))
        problems.push(`draw "${end}" in a position that is no draw`);
      if (/repetition/i.test(end) && !chess.isThreefoldRepetition()) problems.push(`"${end}" but no threefold repetition`);
      if (faulty.test(end) && !sound.test(end)) problems.push(`ended "${end}"`);
    }
    const side = white.includes(engine) ? 'w' : black.includes(engine) ? 'b' : '';
    if (result === '1-0') points += side === 'w' ? 1 : 0;
    if (result === '0-1') points += side === 'b' ? 1 : 0;
    if (result === '1/2-1/2' && side) points += 0.5;
    faults += problems.length;
    console.log(`${played}. ${white} - ${black}: ${result} {${end}} ${plies} plies${problems.length ? '  FAULT: ' + problems.join('; ') : ''}`);
  }
}
console.log(`${engine}: ${points} / ${played}, faults: ${faults}`);
process.exit(faults > 0 || played === 0 ? 1 : 0);
