/*
 * Lets unique_ptr release GLib resources through the matching call: a reference dropped, plain
 * memory freed, an error freed. unique_ptr skips its deleter when empty, so none sees null.
 */
#pragma once

#include <glib-object.h>

#include <memory>

namespace turnaki::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};

// Owns one reference to a GObject.
template <typename T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

struct GFreeDeleter {
  void operator()(gpointer memory) const { g_free(memory); }
};
using GCharPtr = std::unique_ptr<char, GFreeDeleter>;

struct GErrorDeleter {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;

}  // namespace turnaki::gtk
