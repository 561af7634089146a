/*
 * Reads the _NET_STARTUP_ID property straight off the X window behind a GTK window, so a test can
 * see which startup notification id the window was shown with; a missing or non-X11 surface gives
 * an empty string.
 */
#include "tests/shellkit/single_instance/startup_id.hpp"

#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace shellkit::test {

std::string startup_id(GtkWindow* window) {
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window));
  if (!surface || !GDK_IS_X11_SURFACE(surface)) return "";
  Display* display = gdk_x11_display_get_xdisplay(gtk_widget_get_display(GTK_WIDGET(window)));
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* value = nullptr;
  // Reads at most 1024 32-bit units from offset 0 without deleting the property, and
  // AnyPropertyType accepts whatever type the property was set with.
  XGetWindowProperty(display, gdk_x11_surface_get_xid(surface),
                     XInternAtom(display, "_NET_STARTUP_ID", False), 0, 1024, False,
                     AnyPropertyType, &type, &format, &count, &left, &value);
  std::string id = value ? std::string(reinterpret_cast<const char*>(value), count) : "";
  if (value) XFree(value);
  return id;
}

}  // namespace shellkit::test
