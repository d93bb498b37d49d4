#include "kit/view/render/SourceProbe.h"

#include <array>
#include <cmath>

namespace view::render {

namespace {

// Entries of a mapping this far inside the 16.16 fixed-point range cannot overflow it, whatever the
// pixel coordinates within a surface the renderer makes.
constexpr double SAFE_ENTRY = 4096;

bool entriesAreSafe(const cairo_matrix_t& matrix) {
    const std::array<double, 6> entries{matrix.xx, matrix.yx, matrix.xy, matrix.yy, matrix.x0, matrix.y0};
    for (double entry : entries) {
        if (!(std::abs(entry) < SAFE_ENTRY)) return false;
    }
    return true;
}

// Whether the mapping between device pixels and the pattern is small in both directions.
bool mappingIsSafe(cairo_t* context, cairo_pattern_t* pattern) {
    cairo_matrix_t userToDevice;
    cairo_get_matrix(context, &userToDevice);
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(cairo_get_group_target(context), &offsetX, &offsetY);
    userToDevice.x0 += offsetX;
    userToDevice.y0 += offsetY;
    cairo_matrix_t deviceToUser = userToDevice;
    if (cairo_matrix_invert(&deviceToUser) != CAIRO_STATUS_SUCCESS) return false;
    cairo_matrix_t userToPattern;
    cairo_pattern_get_matrix(pattern, &userToPattern);
    cairo_matrix_t deviceToPattern;
    cairo_matrix_multiply(&deviceToPattern, &deviceToUser, &userToPattern);
    cairo_matrix_t patternToDevice = deviceToPattern;
    if (cairo_matrix_invert(&patternToDevice) != CAIRO_STATUS_SUCCESS) return false;
    return entriesAreSafe(deviceToPattern) && entriesAreSafe(patternToDevice);
}

}  // namespace

bool SourceProbe::canPaint(cairo_t* context, cairo_pattern_t* pattern, SkippedFills* skippedFills) {
    return mappingIsSafe(context, pattern) || paintsOnProbe(context, pattern, skippedFills);
}

bool SourceProbe::paintsOnProbe(cairo_t* context, cairo_pattern_t* pattern, SkippedFills* skippedFills) {
    if (!context_) {
        surface_.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        context_.reset(cairo_create(surface_.get()));
    }
    double offsetX = 0, offsetY = 0;
    cairo_surface_get_device_offset(cairo_get_group_target(context), &offsetX, &offsetY);
    cairo_surface_set_device_offset(surface_.get(), offsetX, offsetY);
    cairo_matrix_t matrix;
    cairo_get_matrix(context, &matrix);
    cairo_set_matrix(context_.get(), &matrix);
    cairo_set_source(context_.get(), pattern);
    cairo_paint(context_.get());
    const cairo_status_t status = cairo_status(context_.get());
    if (status == CAIRO_STATUS_SUCCESS) {
        // The pattern is not to be kept alive by the probe.
        cairo_set_source_rgba(context_.get(), 0, 0, 0, 0);
        return true;
    }
    if (skippedFills) skippedFills->report(cairo_status_to_string(status));
    // A context in an error state stays in it.
    context_.reset();
    surface_.reset();
    return false;
}

}  // namespace view::render
