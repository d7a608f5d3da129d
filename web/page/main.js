// The page's controls: a file in, its summary or what is wrong with it, the player, saving.
import { loadClip } from './core.js';
import { setUpMaker } from './maker_view.js';
import { Player } from './player.js';
import { saveFrame, saveSheet, saveVideo, saveWav } from './save.js';
import { videoKinds } from './save_video.js';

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
  await videoMade;  // the video being made is of the clip open now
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
  $('video-status').textContent = '';
  say(clip.playable ? (clip.warning && `warning: ${name}: ${clip.warning}`)
                    : `${name}: ${clip.problem}`);
  $('viewer').hidden = !clip.playable || clip.frameCount === 0;
  $('save-wav').disabled = !clip.playable || clip.sampleRate === 0;
  if (!clip.playable) return;
  showVideoKinds();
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

// Saving as a video: what this browser encodes, found once; a capture (as for zafplay) and a
// clip without a frame rate give none.
const kCodecNames = { vp9: 'VP9', vp8: 'VP8', avc: 'H.264', opus: 'Opus', aac: 'AAC' };
const kindsFound = videoKinds().catch(() => ({ webm: null, mp4: null }));
let saving = false;
let videoMade = Promise.resolve();
const codecText = (codecs, sound) =>
  kCodecNames[codecs.video] + (sound && codecs.audio !== null ? ` + ${kCodecNames[codecs.audio]}` : '');

async function showVideoKinds() {
  const kinds = await kindsFound;
  const shown = clip;
  const why = shown.kind === 'KOM' ? 'a capture: make it into a clip first'
    : !(shown.frameRate > 0) ? 'the clip states no frame rate' : '';
  const notes = [];
  for (const kind of ['webm', 'mp4']) {
    const button = $(`save-${kind}`);
    const codecs = kinds[kind];
    button.disabled = saving || why !== '' || codecs === null;
    button.title = why || (codecs === null ? 'this browser encodes no video for it'
                                           : `480 x 368, ${codecText(codecs, shown.sampleRate > 0)}`);
  }
  if (kinds.webm !== null) notes.push(`WebM: ${codecText(kinds.webm, true)}`);
  if (kinds.mp4 !== null)
    notes.push(`MP4: ${codecText(kinds.mp4, true)}` +
               (kinds.mp4.audio === 'opus' ? ' (this browser encodes no AAC, which zafplay\'s MP4 has: its sound is Opus)' : ''));
  else notes.push('no MP4: this browser encodes no H.264');
  $('video-note').textContent = `Videos are 480 x 368, as zafplay --video makes them, with the sound of a ZAF5 clip. ${notes.join('; ')}.`;
}

async function saveAsVideo(kind) {
  const codecs = (await kindsFound)[kind];
  const shown = clip, name = clipName;
  saving = true;
  for (const id of ['save-webm', 'save-mp4']) $(id).disabled = true;
  let done;
  videoMade = new Promise((resolve) => { done = resolve; });
  try {
    const saved = await saveVideo(name, shown, kind, codecs, (done, total) => {
      $('video-status').textContent = `making the video: frame ${done} / ${total}`;
    });
    $('video-status').textContent = `saved ${saved} (${shown.frameCount} frames, 480 x 368, ` +
                                    `${codecText(codecs, shown.sampleRate > 0)})`;
  } catch (error) {
    $('video-status').textContent = `${name}: no video made (${error.message})`;
  } finally {
    saving = false;
    done();
    showVideoKinds();
  }
}
$('save-webm').addEventListener('click', () => saveAsVideo('webm'));
$('save-mp4').addEventListener('click', () => saveAsVideo('mp4'));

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
