// The maker's options as zafmake reads them: the form's values handed to a module's reader of
// zafmake's options (capture/clip_options), which checks each as zafmake does and keeps them
// for the capture and the clip made next. Nothing here knows an option's rule.

// The options the form gives, in its order: [name, text] (text null for an option that takes
// no value), each enabled control that says something: a text written, a box or a choice
// ticked, a list's choice but for its "left to the program" (-1).
export function formOptions(form) {
  const given = [];
  for (const row of form.querySelectorAll('.option')) {
    const control = row.querySelector(`#make-${row.dataset.option}`);
    if (control === null || control.disabled) continue;
    if (control.tagName === 'SELECT') {
      if (control.value !== '-1') given.push([row.dataset.option, control.selectedOptions[0].text]);
    } else if (control.type === 'checkbox' || control.type === 'radio') {
      if (control.checked) given.push([row.dataset.option, null]);
    } else if (control.value.trim() !== '') {
      given.push([row.dataset.option, control.value.trim()]);
    }
  }
  return given;
}

// Hands given (formOptions') to core for a clip from a video (fromMedia) or a capture: ''
// when zafmake takes them all, together; else zafmake's message.
export function takeOptions(core, given, fromMedia) {
  const problem = () => core.UTF8ToString(core._zaf_options_problem());
  const index = new Map(Array.from({ length: core._zaf_option_count() },
                                   (_, i) => [core.UTF8ToString(core._zaf_option_name(i)), i]));
  core._zaf_options_clear(fromMedia ? 1 : 0);
  for (const [name, value] of given) {
    const utf8 = new TextEncoder().encode(value ?? '');
    const room = core._zaf_text(utf8.length);
    if (room === 0) return 'too long a value to hold';
    core.HEAPU8.set(utf8, room);
    if (core._zaf_option_take(index.get(name) ?? -1) !== 1) return problem();
  }
  return core._zaf_options_check() === 1 ? '' : problem();
}
