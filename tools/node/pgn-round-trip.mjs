// The games of the PGN round trip (scripts/pgn-round-trip.sh), checked with
// chess.js, an independent reader.
//   decorate N DIR FILE.pgn...  takes N games spread over the files, adds
//       annotations, NAGs, comments, variations and (to every fourth game) a
//       set-up position, and writes DIR/in/NNNN.pgn, one game each, with the
//       main line of each in DIR/moves.txt.
//   compare MOVES FILE.pgn  every game of FILE reads with chess.js to the
//       main line of the same line of MOVES.
//   split FILE.pgn DIR  writes each game of FILE to DIR/NNNN.pgn.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { Chess } from 'chess.js';

const [command, ...args] = process.argv.slice(2);

function games(text) {
  return text.split(/\r?\n(?=\[Event )/).map((g) => g.trim()).filter((g) => g.startsWith('[Event '));
}

function name(i) {
  return String(i + 1).padStart(4, '0') + '.pgn';
}

function mainLine(pgn) {
  const chess = new Chess();
  chess.loadPgn(pgn);
  return chess.history().join(' ');
}

// A small seeded generator, so that every run builds the same games.
function random(seed) {
  let s = seed >>> 0 || 1;
  return (n) => {
    s ^= s << 13;
    s >>>= 0;
    s ^= s >>> 17;
    s ^= s << 5;
    s >>>= 0;
    return s % n;
  };
}

const suffixes = ['!', '?', '!!', '??', '!?', '?!'];
const comments = [
  'good move', 'the "only" move', 'J\u00fcrgen M\u00fcller would play this', 'a; b',
  'two\nlines', 'a (bracket) and a [square] one', '', '$1 is no annotation here', '100% sure',
  'White: 1. e4 e5?!',
];

// Up to `length` moves from the position of `chess`, as SAN text with move
// numbers, starting with `first` (a move of that position) and with the
// variation `inner` (if any) after that first move; chess is left where it
// was.
function line(chess, first, length, pick, inner = '') {
  const played = [];
  let text = '';
  let move = first;
  for (let i = 0; i < length && move; i++) {
    const number = chess.moveNumber();
    if (chess.turn() === 'w') text += `${number}. `;
    else if (i === 0) text += `${number}... `;
    text += chess.move(move).san + ' ';
    played.push(move);
    if (pick(4) === 0) text += `{${comments[pick(comments.length)]}} `;
    if (i === 0 && inner) text += `(${inner}) `;
    const next = chess.moves();
    move = next.length ? next[pick(next.length)] : null;
  }
  for (let i = 0; i < played.length; i++) chess.undo();
  return text.trim();
}

function decorate(pgn, index) {
  const pick = random(index * 7919 + 17);
  const source = new Chess();
  source.loadPgn(pgn);
  const history = source.history();
  const tags = pgn.split('\n').filter((l) => l.startsWith('['));
  const result = (pgn.match(/\[Result "([^"]*)"\]/) || [])[1] || '*';
  const chess = new Chess();
  let start = 0;
  const header = [];
  if (index % 4 === 3 && history.length > 12) {
    start = 6 + pick(Math.min(30, history.length - 8));
    for (let i = 0; i < start; i++) chess.move(history[i]);
    header.push('[SetUp "1"]', `[FEN "${chess.fen()}"]`);
  }
  let text = pick(5) === 0 ? `{${comments[pick(comments.length)]}}\n` : '';
  for (let i = start; i < history.length; i++) {
    const number = chess.moveNumber();
    if (chess.turn() === 'w') text += `${number}. `;
    else if (i === start) text += `${number}... `;
    const others = chess.moves().filter((m) => m !== history[i]);
    chess.move(history[i]);
    text += history[i];
    if (pick(8) === 0) text += suffixes[pick(suffixes.length)];
    text += ' ';
    // What may follow a move, in the order every reader takes: NAGs, one
    // comment (a NAG sometimes glued to it), variations.
    let comment = pick(8) === 0 ? `{${comments[pick(comments.length)]}} ` : '';
    if (!comment && pick(25) === 0) comment = `; ${comments[pick(4)].replace('\n', ' ')}\n`;
    if (pick(10) === 0) text += `$${1 + pick(19)}` + (comment && pick(3) === 0 ? '' : ' ');
    text += comment;
    if (pick(12) === 0 && others.length) {
      chess.undo();
      const a = pick(others.length);
      // Sometimes a variation inside the variation, on its first move.
      const inner = pick(3) === 0 && others.length > 1
        ? line(chess, others[(a + 1 + pick(others.length - 1)) % others.length], 1 + pick(2), pick)
        : '';
      text += `(${line(chess, others[a], 1 + pick(4), pick, inner)}) `;
      chess.move(history[i]);
    }
  }
  const lines = [...tags.filter((t) => !(start && t.startsWith('[PlyCount '))), ...header];
  return { game: `${lines.join('\n')}\n\n${text}${result}\n`, moves: history.slice(start).join(' ') };
}

if (command === 'decorate') {
  const [count, dir, ...files] = args;
  const all = files.map((f) => games(readFileSync(f, 'utf8')));
  const n = Number(count);
  mkdirSync(`${dir}/in`, { recursive: true });
  const moves = [];
  for (let i = 0; i < n; i++) {
    // Spread over the files and through each of them.
    const from = all[i % all.length];
    const pgn = from[Math.floor((i / all.length) * 97) % from.length];
    const { game, moves: line } = decorate(pgn, i);
    // What chess.js reads of what we give the program.
    if (mainLine(game) !== line) throw new Error(`game ${i + 1}: chess.js reads other moves`);
    writeFileSync(`${dir}/in/${name(i)}`, game);
    moves.push(line);
  }
  writeFileSync(`${dir}/moves.txt`, moves.join('\n') + '\n');
  console.log(`decorated: ${n} games`);
} else if (command === 'compare') {
  const [movesFile, file] = args;
  const want = readFileSync(movesFile, 'utf8').split('\n');
  const got = games(readFileSync(file, 'utf8'));
  let faults = 0;
  got.forEach((pgn, i) => {
    try {
      const line = mainLine(pgn);
      if (line !== want[i]) {
        faults++;
        console.log(`game ${i + 1}: other moves than written:\n  ${line}\n  ${want[i]}`);
      }
    } catch (e) {
      faults++;
      console.log(`game ${i + 1}: chess.js cannot read it: ${e.message}`);
    }
  });
  if (got.length !== want.length - 1) {
    faults++;
    console.log(`${got.length} games, ${want.length - 1} expected`);
  }
  console.log(`chess.js: ${got.length} games, ${faults} faults`);
  process.exit(faults ? 1 : 0);
} else if (command === 'split') {
  const [file, dir] = args;
  mkdirSync(dir, { recursive: true });
  const all = games(readFileSync(file, 'utf8'));
  all.forEach((pgn, i) => writeFileSync(`${dir}/${name(i)}`, pgn + '\n'));
  console.log(`split: ${all.length} games`);
} else {
  console.error('usage: pgn-round-trip.mjs decorate N DIR FILE... | compare MOVES FILE | split FILE DIR');
  process.exit(2);
}
