// Replays PGN games with chess.js, an independent move checker: every move
// must be legal and every result must be what the final position or the
// game's end comment says. Prints one line per game, then the score of
// the engine named by --engine and the faults found. With --peer-crashed
// (the match script saw the other engine crash, which stops the match) the
// last game's unfinished end or loss on time is the crash's, not a fault.
// Usage: node check-pgn.mjs [--engine NAME] [--peer-crashed] FILE.pgn...
import { readFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const args = process.argv.slice(2);
let engine = 'Zarnik';
let peerCrashed = false;
const files = [];
for (let i = 0; i < args.length; i++) {
  if (args[i] === '--engine') engine = args[++i];
  else if (args[i] === '--peer-crashed') peerCrashed = true;
  else files.push(args[i]);
}

// A game ends for one of these without any fault of the players.
const sound = /mates|checkmate|stalemate|repetition|50 move|fifty|insufficient|resigns|material|draw agreed|adjudication: (?!.*illegal)/i;
// And for these by somebody's fault.
const faulty = /time|illegal|crash|disconnect|forfeit|protocol|exit|error|not respond/i;

function games(text) {
  return text.split(/\r?\n(?=\[Event )/).map((g) => g.trim()).filter((g) => g.startsWith('[Event '));
}

const all = files.flatMap((file) => games(readFileSync(file, 'utf8')));
let played = 0, points = 0, faults = 0, crashes = 0;
{
  for (const pgn of all) {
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
    // The peer's crash ends the last game unfinished, or with the peer's
    // clock running out.
    const peerLost = (result === '1-0' && side === 'w') || (result === '0-1' && side === 'b');
    let crash = '';
    if (peerCrashed && played === all.length && (result === '*' || (peerLost && /time/i.test(end)))) {
      const own = problems.filter((p) => p === 'no result' || p.startsWith('ended '));
      if (own.length === problems.length && own.length > 0) {
        crash = '  PEER CRASH: ' + problems.join('; ');
        problems.length = 0;
        crashes++;
      }
    }
    if (result === '1-0') points += side === 'w' ? 1 : 0;
    if (result === '0-1') points += side === 'b' ? 1 : 0;
    if (result === '1/2-1/2' && side) points += 0.5;
    faults += problems.length;
    console.log(`${played}. ${white} - ${black}: ${result} {${end}} ${plies} plies${problems.length ? '  FAULT: ' + problems.join('; ') : ''}${crash}`);
  }
}
console.log(`${engine}: ${points} / ${played}, faults: ${faults}${crashes ? `, games ended by the peer's crash: ${crashes}` : ''}`);
process.exit(faults > 0 || played === 0 ? 1 : 0);
