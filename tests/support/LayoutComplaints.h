#pragma once

#include <glib.h>

namespace test_support {

// Counts the warnings and criticals the text layout library (pango) logs while it lives, such as
// the failed checks of arguments it refuses.
class LayoutComplaints {
public:
    LayoutComplaints()
        : handler_(
              g_log_set_handler("Pango", GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING), count, &count_)) {}
    ~LayoutComplaints() { g_log_remove_handler("Pango", handler_); }
    LayoutComplaints(const LayoutComplaints&) = delete;
    LayoutComplaints& operator=(const LayoutComplaints&) = delete;

    int count() const { return count_; }

private:
    static void count(const gchar*, GLogLevelFlags, const gchar*, gpointer counter) { ++*static_cast<int*>(counter); }

    int count_ = 0;
    guint handler_;
};

}  // namespace test_support
