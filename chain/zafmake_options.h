// zafmake's options as data: each option's names, the value its help names, its help line
// and whether it shapes a clip made from a video. zafmake reads its command line and prints
// its --help from this table; the page builds its maker's form from it, so that both offer
// the same options with the same words.
#pragma once

#include <string_view>

namespace zaf::chain {

namespace zafmake_option {

// An option's number; the table below lists them in the help's order.
enum Id {
  crop, no_autorotate,
  rate, thin, filter, level, weights, black, white, gamma, brightness, contrast, colour, dither,
  no_dither, volume, no_drift, loudness, no_normalise, compress, start, end, duration, fps, fit,
  fill, accept_damaged, preview, scale, aspect,
  output, keep, stage, jobs, max_input, quiet, json, force, recursive, print_jobs, help, version,
};

}  // namespace zafmake_option

struct OptionLine {
  int id;                       // a zafmake_option::Id
  char short_name;              // 0: long form only
  std::string_view long_name;   // written after "--"
  std::string_view value_name;  // the value as the help names it ("HZ"); "": takes none
  std::string_view help;        // the help line; a '\n' starts each further line
  bool for_video;               // it shapes the clip made from a video (not the run's files)
};

inline constexpr OptionLine kZafmakeOptions[] = {
    {zafmake_option::rate, 0, "rate", "HZ", "sound rate of the clip: 10400 or 15600 (default 10400)", true},
    {zafmake_option::thin, 0, "thin", "", "bring 15600 Hz sound to 10400 Hz with adpthin, not adpdec", true},
    {zafmake_option::filter, 0, "filter", "F", "zafcv filter: none, flicker or average (default none)", true},
    {zafmake_option::level, 0, "level", "N", "pixels of a byte that may differ under a filter, 1-4 (1)", true},
    {zafmake_option::weights, 0, "weights", "G,R,B", "green, red, blue weights of the grey, 0-255 (16,16,16;\n"
                                                     "media: of the luma, default the file's matrix)", true},
    {zafmake_option::black, 0, "black", "N", "black level, 0-15 (4; media: of the luma, 0)", true},
    {zafmake_option::white, 0, "white", "N", "white level, 0-15 (4; media: of the luma, 0)", true},
    {zafmake_option::gamma, 0, "gamma", "G", "media: gamma of the luma, 0.1-10, above 1 lighter (1)", true},
    {zafmake_option::brightness, 0, "brightness", "B", "media: B x full scale added to the luma, -1 to 1 (0)", true},
    {zafmake_option::contrast, 0, "contrast", "C", "media: contrast of the luma about its middle, 0-10 (1)", true},
    {zafmake_option::colour, 0, "colour", "", "media: kommake's 256-colour capture, the levels and\n"
                                              "weights going to kom2zaf (levels 0 and 0 unless given)", true},
    {zafmake_option::no_dither, 0, "no-dither", "", "media: each pixel the grey its luma rounds to, no dither", true},
    {zafmake_option::dither, 0, "dither", "", "media: dither toward the four greys, steady where the\n"
                                              "picture is still", true},
    {zafmake_option::volume, 0, "volume", "X", "volume factor of the sound, above 0 and below 128 (1)", true},
    {zafmake_option::no_drift, 0, "no-drift", "", "turn the sound's centring drift off", true},
    {zafmake_option::loudness, 0, "loudness", "DB", "media: the sound's loudness, -40 to 0 dB of full scale (-15)", true},
    {zafmake_option::no_normalise, 0, "no-normalise", "", "media: keep the sound's own level", true},
    {zafmake_option::compress, 0, "compress", "", "media: even out loud and quiet passages first", true},
    {zafmake_option::start, 0, "start", "N|T", "first frame kept: a frame number or a time (1.5s, or\n"
                                               "[HH:]MM:SS[.ms] such as 0:20)", true},
    {zafmake_option::end, 0, "end", "N|T", "last frame kept, or the time the clip ends (default: all)", true},
    {zafmake_option::duration, 0, "duration", "N|T", "N frames from the start, or the clip's length T (1s);\n"
                                                     "not with --end", true},
    {zafmake_option::fps, 0, "fps", "N", "a media file's clip frame rate, 1-255: the rate nearest N\n"
                                         "whose sound comes out exact (default: nearest the file's)", true},
    {zafmake_option::fit, 0, "fit", "", "a media file's whole picture, with black bars (the default)", true},
    {zafmake_option::fill, 0, "fill", "", "a media file's picture filling the frame, cropped", true},
    {zafmake_option::crop, 0, "crop", "WxH+X+Y", "a media file's picture cut to W x H pixels from X, Y,\n"
                                                 "counted in the picture as turned", true},
    {zafmake_option::no_autorotate, 0, "no-autorotate", "", "a media file's picture kept as stored, not turned\n"
                                                            "as its file asks (a phone's portrait video)", true},
    {zafmake_option::accept_damaged, 0, "accept-damaged", "", "a media file that ends early taken as far as it\n"
                                                              "goes, or one with most picture packets damaged,\n"
                                                              "with a warning (kommake's)", true},
    {zafmake_option::preview, 0, "preview", "N|T", "make no clip: draw the frame due at T (the first of a\n"
                                                   "clip from --start T) as the clip shows it, as NAME-T.png;\n"
                                                   "zafcv's filters, which need the frames around, are left\n"
                                                   "out", true},
    {zafmake_option::scale, 0, "scale", "N", "the preview's pixel size, 1-8 (4)", true},
    {zafmake_option::aspect, 0, "aspect", "SHAPE", "the preview's pixels: screen (5:4 wide, as on the\n"
                                                   "screen) or square (screen)", true},
    {zafmake_option::output, 'o', "output", "PATH",
     "output file (one input) or folder (default: beside each input)", false},
    {zafmake_option::keep, 0, "keep", "", "keep the intermediate files beside the output", false},
    {zafmake_option::stage, 0, "stage", "S", "stop after kom, zaf3, zaf4 or zaf5 (default zaf5)", false},
    {zafmake_option::jobs, 'j', "jobs", "N", "inputs converted at once (default: one per processor)", false},
    {zafmake_option::max_input, 0, "max-input-size", "SIZE",
     "most a pipe or standard input may bring, with K, M, G or T (4G)", false},
    {zafmake_option::quiet, 'q', "quiet", "", "no progress and no summary, only errors and warnings", false},
    {zafmake_option::json, 0, "json", "", "print the summary as JSON on standard output", false},
    {zafmake_option::force, 'y', "force", "", "replace outputs that exist (-y too)", false},
    {zafmake_option::recursive, 'r', "recursive", "", "take inputs from folders inside folders too", false},
    {zafmake_option::print_jobs, 0, "print-jobs", "", "print one shell command per input and convert nothing", false},
    {zafmake_option::help, 'h', "help", "", "show this help and exit", false},
    {zafmake_option::version, 0, "version", "", "show the version and exit", false},
};

}  // namespace zaf::chain
