// The page's controls: a file in, its summary or what is wrong with it, the player, saving.
import { loadClip } from './core.js';
import { setUpMaker } from './maker_view.js';
import { Player } from './player.js';
import { saveFrame, saveSheet, saveWav } from './save.js';

const $ = (id) => document.getElementById(id);
let clip = null;
let clipName = '';

const player = new Player($('screen'), (p) => {
  $('position').textContent = `frame ${p.frame + 1} / ${p.clip.frameCount}`;
  $('play').textContent = p.playing ? 'Pause' : 'Play';
  for (const id of ['back', 'forward']) $(id).disabled = p.playing;
}, (line) => say(line));

function say(text) {
  $('message').textContent = text;
  $('message').hidden = text === '';
}

// Shows the file (a File, or a Blob with a name given) in the viewer; what the module found.
async function open(file, name = file.name) {
  player.pause();
  clipName = name;
  document.dispatchEvent(new CustomEvent('viewer-opens', { detail: file }));
  $('clip').hidden = false;
  $('clip').setAttribute('aria-busy', 'true');
  $('name').textContent = name;
  await show(file, name);
  $('clip').setAttribute('aria-busy', 'false');
  return clip;
}

async function show(file, name) {
  try {
    clip = loadClip(new Uint8Array(await file.arrayBuffer()));
  } catch (error) {
    clip = null;
    $('summary').textContent = '';
    $('viewer').hidden = true;
    say(`${name}: cannot be read (${error.message})`);
    return;
  }
  $('summary').textContent = clip.summary;
  say(clip.playable ? (clip.warning && `warning: ${name}: ${clip.warning}`)
                    : `${name}: ${clip.problem}`);
  $('viewer').hidden = !clip.playable || clip.frameCount === 0;
  $('save-wav').disabled = !clip.playable || clip.sampleRate === 0;
  if (!clip.playable) return;
  player.load(clip);
}

function look() {
  player.setLook(Number($('scale').value), $('square').checked);
}

$('file').addEventListener('change', () => {
  const file = $('file').files[0];
  $('file').value = '';  // so that picking the same file again opens it again
  if (file !== undefined) open(file);
});
// Files dropped on area go to take.
function dropArea(area, take) {
  area.addEventListener('dragover', (event) => {
    event.preventDefault();
    area.classList.add('over');
  });
  area.addEventListener('dragleave', () => area.classList.remove('over'));
  area.addEventListener('drop', (event) => {
    event.preventDefault();
    area.classList.remove('over');
    if (event.dataTransfer.files.length > 0) take(event.dataTransfer.files[0]);
  });
}
dropArea($('open'), open);
setUpMaker(dropArea, open);

$('play').addEventListener('click', () => player.toggle());
$('back').addEventListener('click', () => player.step(-1));
$('forward').addEventListener('click', () => player.step(+1));
$('start').addEventListener('click', () => player.home());
$('scale').addEventListener('change', look);
$('square').addEventListener('change', look);
$('save-frame').addEventListener('click', () =>
  saveFrame(clipName, player.frame, clip.frameCount, player.scale, player.square));
$('save-sheet').addEventListener('click', () => saveSheet(clipName, player.scale, player.square));
$('save-wav').addEventListener('click', () => saveWav(clipName));

const kUntyped = new Set(['checkbox', 'radio', 'button', 'submit', 'reset', 'file', 'range', 'color']);
const typedInto = (element) => (element instanceof HTMLInputElement && !kUntyped.has(element.type)) ||
                               element instanceof HTMLTextAreaElement || element?.isContentEditable;

const keys = { ' ': () => player.toggle(), ArrowLeft: () => player.step(-1),
               ArrowRight: () => player.step(+1), Home: () => player.home() };
document.addEventListener('keydown', (event) => {
  if (clip === null || !clip.playable || !(event.key in keys)) return;
  // Fields typed into keep their own keys (a start or an end); a box ticked, a scale chosen
  // or a button pressed leaves the arrows, space and Home to the player.
  if (typedInto(event.target)) return;
  event.preventDefault();
  keys[event.key]();
});

$('status').textContent = 'Ready.';
