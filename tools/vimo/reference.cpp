// The reference of every call vimo can make: one entry per call name, the overloads' declarations
// come from the plug-in itself when the help is printed.
#include "tools/vimo/reference.h"

#include <cctype>

namespace vimo {

// Holds the help text for vimo's calls and finds the entry for one of them. The conventions shared
// by the picture calls are one string; the details of each call sit in a table that is built on
// first use and handed out by reference from then on. The lookup scans that table without regard
// to letter case and returns a pointer into it. The table is constant once built and lasts until
// the program ends, so the functions can be called in any order and callers have nothing to free.
const char* ReferenceConventions() {
    // The adjacent literals join into one string with nothing between them, so a piece that
    // continues a sentence needs its own trailing space, and a line breaks only where \n is
    // written. The two kinds of mask run in opposite senses and must not be mixed up when editing:
    // in a mask argument 0 leaves the pixel alone, in a picture's own mask 0 is opaque. The 248
    // follows from keeping five bits: 255 becomes 31, and 31 x 8 = 248. Codes 2, 3 and 5 are
    // explained here once, so the entries list just the codes particular to their call.
    return "Every picture call returns a new picture and leaves the one it was called on as it was; "
           "the next CALL works on the new one. A call that fails stops vimo with `error CODE: MESSAGE` "
           "and exit status 1, the plug-in's own code and message.\n"
           "\n"
           "Depths: a call on an indexed or grey picture (1, 2, 4 or 8 bits) returns a 16-bit (5-5-5) "
           "picture, which keeps the top five bits of each channel, so white 255 becomes 248; 16, 24 and "
           "32-bit pictures keep their depth (Vimo_Difference always returns 32 bits).\n"
           "\n"
           "rect(left, top, width, height) selects the pixels from column `left` to `left + width - 1` and "
           "from row `top` to `top + height - 1`, row 0 at the top: its `right` and `bottom` are inclusive. "
           "It is clipped to the picture; a rectangle that selects nothing fails with 29. `nil` selects "
           "the whole picture.\n"
           "\n"
           "Masks. The `mask` argument of a ...WithMask call (a picture of the same size, @file) weighs "
           "each pixel by its blue channel: 0 leaves the pixel as it is, 255 applies the effect fully, "
           "values between mix the two. A picture's own mask (--mask, a PNG's alpha) is the host's: 0 "
           "opaque, 255 transparent; Vimo_Stretch, the shears and Vimo_FreeRotateByShear carry it along, and PNG output writes it as alpha.\n"
           "\n"
           "Colours are written &hRRGGBB. Angles are degrees, clockwise as the picture is seen. Every "
           "`accelerated` argument is accepted and has no effect: each call without it does the same.\n"
           "\n"
           "Codes every picture call can set: 2 the picture is nil, 3 it cannot be locked, 5 the result "
           "cannot be made (often: it would be larger than the memory limit, see --memory-limit).";
}

// The table is a local static, so it is filled the first time this runs, and C++ guarantees that
// happens once even if two threads arrive together. Later calls return the same vector. Since it
// is const it never grows or moves its elements, and that is what keeps the pointers from
// FindCallHelp valid. Making it a plain local would leave both the reference and those pointers
// dangling.
const std::vector<CallHelp>& CallReference() {
    // Each entry is a call's name followed by its text. Overloads share one entry, as
    // Vimo_AdjustRGB does for its delta and matrix forms, so a name must appear once: the lookup
    // stops at the first match and would never reach a second. A name must not contain an opening
    // parenthesis, because the lookup cuts its key there. The ranges, formulas and error codes are
    // plain text that nothing here compares with the calls, so a change to a call's limits has to
    // be repeated here by hand. As a check on the rect text, rect(0, 0, 4, 3) has right 0 + 4 - 1
    // = 3 and bottom 0 + 3 - 1 = 2.
    static const std::vector<CallHelp> entries = {
        {"Vimo_AdjustRGB",
         "Adds red_delta, green_delta and blue_delta (each -255..255) to the channels of every selected "
         "pixel, each clamped to 0..255. The form with a colour matrix `cm` instead remixes the channels: "
         "each output channel is the sum of the input channels times the matrix's column for it "
         "(row = input red, green, blue; column = output red, green, blue), clamped to 0..255.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing; 31, 32, 33 red, green or blue delta outside -255..255; "
         "16 the matrix is nil."},
        {"Vimo_AdjustRGBWithMask",
         "Vimo_AdjustRGB over the whole picture, each pixel weighed by the mask's blue channel (0 unchanged, "
         "255 fully adjusted). Deltas -255..255, or a colour matrix `cm`.\n"
         "\n"
         "Errors: 6 mask nil; 7 mask cannot be locked; 8 mask not the picture's size; 9 mask depth "
         "unsupported; 31, 32, 33 a delta outside -255..255; 16 the matrix is nil."},
        {"Vimo_AdjustContrast",
         "Pushes each channel of the selected pixels away from the centre colour's channel (factor above 1) "
         "or pulls it toward it (below 1): ((C - centre) x factor) + centre, clamped to 0..255. Factors "
         "0.0..255.0 (1.0 changes nothing), kept to 1/256.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing; 31, 32, 33 red, green or blue factor outside 0..255."},
        {"Vimo_AdjustContrastWithMask",
         "Vimo_AdjustContrast over the whole picture, each pixel weighed by the mask's blue channel. Factors "
         "0.0..255.0.\n"
         "\n"
         "Errors: 6, 7, 8, 9 the mask (nil, cannot be locked, another size, unsupported depth); 31, 32, 33 a "
         "factor outside 0..255."},
        {"Vimo_AdjustGamma",
         "Passes each channel of the selected pixels through a curve of two straight pieces: below the centre "
         "colour's channel the value is multiplied by the factor, above it the curve runs from the scaled "
         "centre up to 255. A factor below 1 darkens the values below the centre, above 1 lightens them. "
         "Factors 0.0..255.0.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing; 31, 32, 33 red, green or blue factor outside 0..255."},
        {"Vimo_AdjustGammaWithMask",
         "Vimo_AdjustGamma over the whole picture, each pixel weighed by the mask's blue channel. Factors "
         "0.0..255.0.\n"
         "\n"
         "Errors: 6, 7, 8, 9 the mask; 31, 32, 33 a factor outside 0..255."},
        {"Vimo_AdjustHSV",
         "Turns the hue of every selected pixel by hue_degrees (more than -360, less than 360; positive "
         "turns red toward yellow and green) and multiplies its saturation by saturation_factor and its "
         "brightness by brightness_factor (each 0.0 up to but not including 1000.0; 1.0 changes nothing). "
         "With `negative` true the result is also turned into its negative, over the whole picture, not "
         "only the rectangle.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing; 34 degrees out of range; 35 saturation factor; 36 "
         "brightness factor."},
        {"Vimo_AdjustHSVWithMask",
         "Vimo_AdjustHSV over the whole picture (no negative), each pixel weighed by the mask's blue channel.\n"
         "\n"
         "Errors: 6, 7, 8, 9 the mask; 34, 35, 36 degrees, saturation or brightness factor out of range."},
        {"Vimo_AverageRGB",
         "Averages each selected pixel with the centre colour, per channel: the pixel counts once and the "
         "colour with its weight (0.0..255.0): 0 keeps the pixel, 1 gives the midpoint, large weights "
         "approach the colour.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing; 31, 32, 33 red, green or blue weight outside 0..255."},
        {"Vimo_AverageRGBWithMask",
         "Vimo_AverageRGB over the whole picture, each pixel weighed by the mask's blue channel. Weights "
         "0.0..255.0.\n"
         "\n"
         "Errors: 6, 7, 8, 9 the mask; 31, 32, 33 a weight outside 0..255."},
        {"Vimo_GetAverageRGB",
         "Measures the average red, green and blue (0..255, truncated) of the selected pixels; write ? for "
         "each output to have it printed.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing."},
        {"Vimo_GetAverageContrast",
         "Measures the average distance of each channel of the selected pixels from the centre colour's "
         "channel (0..255); write ? for the outputs.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing."},
        {"Vimo_GetAverageHSV",
         "Measures the hue (degrees 0..360, -1 for greys), saturation (0..1) and brightness (0..1, 255/256 "
         "for full) of the average colour of the selected pixels; write ? for the outputs.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing."},
        {"Vimo_Composite",
         "Lays `overlay` over the picture with its top-left corner at (left, top), which may be negative, "
         "and mixes the two with overlay_fraction (0.0 the picture, 1.0 the overlay). The result has the "
         "picture's size.\n"
         "\n"
         "Errors: 11 overlay nil; 12 it cannot be locked; 13 fraction outside 0.0..1.0; 14 the overlay "
         "covers no pixel of the picture."},
        {"Vimo_CompositeWithMask",
         "Lays `overlay` over the picture at (left, top) and mixes each pixel by the blue channel of "
         "`mask`, which has the overlay's size: 0 keeps the picture, 255 takes the overlay.\n"
         "\n"
         "Errors: 11, 12 the overlay; 14 it covers no pixel; 6, 7, 8, 9 the mask (nil, cannot be locked, "
         "not the overlay's size, unsupported depth)."},
        {"Vimo_Transition",
         "One frame of a cross-fade through the picture: overlay_a_fraction 0.0 gives overlay_b, 1.0 gives "
         "overlay_a, between the two are mixed with the picture and then with each other. All three "
         "pictures have one size.\n"
         "\n"
         "Errors: 11 an overlay nil; 12 it cannot be locked; 13 fraction outside 0.0..1.0; 15 an overlay of "
         "another size."},
        {"Vimo_Threshold",
         "Replaces the selected pixels that pass a test by `target`. `darker` true: a channel passes when it "
         "is at or below the threshold colour's; false: at or above. `and_threshold` true: all three "
         "channels must pass; false: one is enough.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing."},
        {"Vimo_ThresholdWithMask",
         "Vimo_Threshold over the whole picture, the replacement of each passing pixel weighed by the "
         "mask's blue channel.\n"
         "\n"
         "Errors: 6, 7, 8, 9 the mask."},
        {"Vimo_Compare",
         "True when `compare` has the picture's width, height and depth and the same colour in every pixel "
         "(the fourth byte of 32-bit pixels left out). Pictures that differ are not a failure.\n"
         "\n"
         "Errors: 40 compare nil; 41 it cannot be locked."},
        {"Vimo_Difference",
         "A 32-bit map as large as both pictures together: white where they agree, red where they differ, "
         "pale green where only this picture has pixels, pale blue elsewhere. It leaves the error code as "
         "the previous call set it."},
        {"Vimo_Pixelate",
         "Replaces the selection by squares of `pixelation` x `pixelation` pixels (1 or more), each the "
         "average colour of what it covers, starting at the selection's top-left corner; the last squares "
         "may reach past the selection's right and bottom.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing; 21 pixelation below 1."},
        {"Vimo_Downsample",
         "Reduces each channel to 2^bits_per_channel levels (1..8), rounded to the nearest; the picture "
         "keeps 8 bits a channel.\n"
         "\n"
         "Errors: 39 bits per channel outside 1..8."},
        {"Vimo_CrawlingAnts",
         "Draws the dashed one-pixel outline of a selection: runs of ant_size pixels (1 or more) alternating "
         "between ant_color and shadow_color, shifted by ant_state (0 .. 2 x ant_size - 1); calling with "
         "ant_state 0, 1, 2 ... on successive frames makes the dashes march.\n"
         "\n"
         "Errors: 29 the rectangle selects nothing; 37 ant size below 1; 38 ant state out of range."},
        {"Vimo_Trim",
         "Cuts trim_rect out of the picture as a new picture of its size. The rectangle may reach outside "
         "the picture; what lies outside is filled with frame_color, so Trim also pads.\n"
         "\n"
         "Errors: 30 width or height below 1."},
        {"Vimo_FlipRotate",
         "Mirrors the picture left to right (flip_h) and/or top to bottom (flip_v), then turns it by "
         "`rotation` quarter turns clockwise (0..3): the flips come first. The picture's mask is not carried along.\n"
         "\n"
         "Errors: 22 rotation outside 0..3."},
        {"Vimo_Stretch",
         "Resamples the picture to width x height pixels (each 1 or more) by averaging the areas each result "
         "pixel covers, enlarging or reducing; the mask is resampled with it.\n"
         "\n"
         "Errors: 25 width below 1; 26 height below 1; 4 an intermediate picture cannot be made (usually: "
         "it would be larger than the memory limit)."},
        {"Vimo_ShearHorizontal",
         "Shifts every row sideways by `shear` pixels (-1.0..1.0) more than the row below it, so that a "
         "positive shear leans the picture to the right, centred in a result of width x height pixels and "
         "cropped where it does not fit. With frame_color the uncovered area takes that colour; without it "
         "the uncovered area is transparent in the result's mask.\n"
         "\n"
         "Errors: 24 shear outside -1..1. A width or height below 1 returns nil with code 0."},
        {"Vimo_ShearVertical",
         "Shifts every column up or down by `shear` pixels (-1.0..1.0) more than the one beside it, centred "
         "in a result of width x height pixels. With frame_color the uncovered area takes that colour; "
         "without it the uncovered area is transparent in the result's mask.\n"
         "\n"
         "Errors: 24 shear outside -1..1. A width or height below 1 returns nil with code 0."},
        {"Vimo_FreeRotateByShear",
         "Turns the picture clockwise by `rotation` degrees (0 up to but not including 360): whole quarter "
         "turns exactly, the rest by three shears. The result just holds the turned picture; its corners "
         "take frame_color, or without it are transparent in the result's mask.\n"
         "\n"
         "Errors: 22 rotation outside 0..360."},
        {"Vimo_FreeRotateDirect",
         "Turns the picture clockwise by `rotation` degrees (0 up to but not including 360), each result "
         "pixel the area-weighted average of the source under it; the corners take frame_color.\n"
         "\n"
         "Errors: 22 rotation outside 0..360; 4 the quarter-turned picture cannot be locked."},
        {"Vimo_BitDepth",
         "A property, written without parentheses (Vimo_BitDepth): the bits per pixel of the current "
         "picture, 1, 2, 4, 8, 16, 24 or 32."},
        {"Vimo_ScreenCapture",
         "Captures the desktop; vimo calls it for --capture, with the rectangle given after --capture "
         "(clipped to the desktop) or the whole desktop.\n"
         "\n"
         "Errors: 29 the rectangle covers nothing of the desktop."},
        {"Vimo_GetLastError",
         "The code the last picture call left (0 after a success). vimo reads it after every call itself."},
        {"Vimo_GetErrorMessage",
         "The message of an error code (any integer; unknown codes give \"Unknown Error\")."},
        {"Vimo_MakeFolderItem", "Returns nil whatever its arguments; it is registered for programs that call it."},
        {"rect",
         "rect(left, top, width, height) makes a Vimo_Rectangle (four 32-bit integers). Its methods and "
         "properties are reached with a dot, as in rect(0, 0, 4, 3).Area(): left, top, width, height, "
         "right = left + width - 1 and bottom = top + height - 1 (both inclusive), Area, IsValid, Contains, "
         "Intersects, Equals, IntersectWith, UnionWith, OffsetBy, MoveTo, Resize, InsetBy, ScaleBy, CopyFrom "
         "and MessageBox (printed). They leave the error code alone."},
        {"matrix",
         "matrix(m00, m01, m02, m10, m11, m12, m20, m21, m22) makes a Vimo_ColorMatrix, row by row: row = "
         "input red, green, blue, column = output red, green, blue; the identity changes nothing. Its "
         "methods are Value(i, j), Multiply, Invert, CopyFrom and MessageBox; they leave the error code "
         "alone."},
    };
    // Hands back the static table itself, not a copy. A caller that wants the address of an entry
    // to last must bind the result to a reference, since copying the vector would give it entries
    // that die with the copy.
    return entries;
}

// Accepts a bare name or a whole call as typed, in any mix of capitals, and returns the matching
// entry or null. The match is on the full name, not on a part of it: "vimo_adjustrgb" finds
// Vimo_AdjustRGB and not Vimo_AdjustRGBWithMask, and "AdjustRGB" finds nothing. The entry belongs
// to the table, so the caller must not delete it.
const CallHelp* FindCallHelp(const std::string& name) {
    // Cuts the arguments off, so "rect(0, 0, 4, 3).Area()" becomes "rect" and leads to the entry
    // that also describes Area. Without a parenthesis find returns npos and substr keeps the whole
    // word, which is how a property such as Vimo_BitDepth is found. Spaces are not trimmed: "rect
    // (0" gives "rect " and matches nothing. An empty name gives an empty key, which equals no
    // entry's name.
    std::string key = name.substr(0, name.find('('));
    // Folds the key in place, through a reference to each character. The cast to unsigned char is
    // required because std::tolower is undefined for negative values other than EOF, and a byte
    // above 127 in what the user typed can be negative as a plain char.
    for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
    // The loop variable has to stay a reference: its address is what the function returns, and
    // with a copy that address would be dead as soon as the loop moved on. A plain scan is enough
    // for a table of a few dozen entries.
    for (const CallHelp& entry : CallReference()) {
        // Folds a copy, because the table is const and its capitals are the spelling a reader of
        // the help should see.
        std::string entryName = entry.name;
        // This must be the same folding as the key's, or equal names would stop comparing equal.
        // "Vimo_BitDepth" becomes "vimo_bitdepth" on both sides, and the underscore and digits
        // pass through unchanged.
        for (char& c : entryName) c = char(std::tolower(static_cast<unsigned char>(c)));
        // The address is that of the element inside the static table, so it stays valid after the
        // return and repeated lookups of one name give the same pointer.
        if (entryName == key) return &entry;
    }
    // Null tells the caller that no entry has this name, so the result must be tested before use.
    // The word "all", which --help accepts, has no entry either and ends here, so it needs
    // handling apart from this lookup.
    return nullptr;
}

}  // namespace vimo
