// The maker's form, built from zafmake's own option table as the module gives it: a row for
// each option that shapes a clip made from a video, named as on zafmake's command line, with
// zafmake's help line. Each control is "make-NAME". The options the maker does not yet hand
// to the cores are shown, with their help, but cannot be set here.
import { zafmakeOptions } from './core.js';

// Options whose values are one of a few, as zafmake's help names them.
const choices = {
  rate: [['10400', '10400'], ['15600', '15600']],
  filter: [['-1', 'none'], ['1', 'flicker'], ['2', 'average']],
};
// Either-or options: one of each pair is chosen, the first being zafmake's default.
const pairs = [['dither', 'no-dither'], ['fit', 'fill']];
// What the maker takes; the rest are zafmake's only for now: --colour (the palette library is not
// built for the page) and --accept-damaged (a browser's decoder stops at the first damaged packet).
const taken = new Set(['rate', 'thin', 'filter', 'level', 'weights', 'black', 'white', 'gamma', 'brightness',
                       'contrast', 'dither', 'no-dither', 'volume', 'no-drift', 'loudness', 'no-normalise',
                       'compress', 'start', 'end', 'duration', 'fps', 'fit', 'fill', 'crop', 'no-autorotate',
                       'preview', 'scale', 'aspect']);

export function buildMakerForm(into) {
  for (const option of zafmakeOptions().filter((o) => o.forVideo)) {
    const row = document.createElement('div');
    row.className = 'option';
    row.dataset.option = option.name;
    const label = document.createElement('label');
    label.htmlFor = `make-${option.name}`;
    const name = document.createElement('code');
    name.textContent = `--${option.name}${option.value ? `=${option.value}` : ''}`;
    label.append(name);
    let control;
    if (choices[option.name]) {
      control = document.createElement('select');
      for (const [value, text] of choices[option.name]) control.add(new Option(text, value));
    } else if (option.value) {
      control = document.createElement('input');
      control.size = 8;
      control.placeholder = option.value;
    } else {
      control = document.createElement('input');
      const pair = pairs.find((p) => p.includes(option.name));
      control.type = pair ? 'radio' : 'checkbox';
      if (pair) {
        control.name = `make-${pair[0]}-or-${pair[1]}`;
        control.checked = pair[0] === option.name;
      }
    }
    control.id = `make-${option.name}`;
    control.disabled = !taken.has(option.name);
    const help = document.createElement('span');
    help.className = 'help';
    help.textContent = option.help;
    row.append(control, label, help);
    if (control.disabled) {
      const note = document.createElement('span');
      note.className = 'hint';
      note.textContent = ' (zafmake only, for now)';
      row.append(note);
    }
    into.append(row);
  }
}
