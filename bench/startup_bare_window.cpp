// The yardstick of the start-up benchmark: a bare WebKitGTK 6.0 window of the shell's size that
// loads the address given as its argument and ends when the window closes.

#include <webkit/webkit.h>

int main(int argc, char** argv) {
  if (argc != 2 || !gtk_init_check()) return 1;
  GtkWidget* view = webkit_web_view_new();
  GtkWidget* window = gtk_window_new();
  gtk_window_set_title(GTK_WINDOW(window), "bare");
  gtk_window_set_default_size(GTK_WINDOW(window), 1280, 840);
  gtk_window_set_child(GTK_WINDOW(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), argv[1]);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(window, "destroy", G_CALLBACK(g_main_loop_quit), loop);
  gtk_window_present(GTK_WINDOW(window));
  g_main_loop_run(loop);
  return 0;
}
