// The about box as a GTK 3 dialog: picture 135, the icon, the bold version line, the link to the
// home page, the notice line and the total run time.
#include "config_ui/gtk/config_dialog_gtk.h"

namespace gtkui {

namespace {

// StyleLinks spells this name out in its selectors, so both must change together; otherwise the
// link falls back to the theme's colours.
constexpr const char* kLinkName = "wavelle-home-link";
// In C++ the "or" of two plain enumerators is an int, which does not convert back to
// GtkDialogFlags without the cast.
constexpr GtkDialogFlags kModalFlags =
    static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT);

// The desktop's default handler of the address, started at once, so that a missing handler is
// known here (gtk_show_uri_on_window with a parent window reports success before it looks).
bool OpenWithDesktop(GtkWindow* parent, const char* uri) {
    // A null parent is allowed: the default display then stands in for the parent's.
    GdkDisplay* display =
        parent != nullptr ? gtk_widget_get_display(GTK_WIDGET(parent)) : gdk_display_get_default();
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(display);
    // The time of the user's click lets the window manager give the started browser the focus
    // instead of treating it as an unasked window.
    gdk_app_launch_context_set_timestamp(context, gtk_get_current_event_time());
    GError* error = nullptr;
    const bool opened =
        g_app_info_launch_default_for_uri(uri, G_APP_LAUNCH_CONTEXT(context), &error) != FALSE;
    // Does nothing when the launch succeeded and error is still null. The reason for a failure is
    // dropped here; callers learn the outcome from the bool.
    g_clear_error(&error);
    g_object_unref(context);
    return opened;
}

// OnActivateLink goes through this pointer, so SetLinkOpenerForTesting can replace the launch
// without touching the button.
LinkOpener linkOpener = OpenWithDesktop;

// The link's colours: blue, red under the mouse; a visited link stays blue. Given once to the
// screen, for the widget of that name only.
void StyleLinks() {
    // Without this flag each about box would add one more provider to the screen, since a provider
    // stays there after the dialog is gone.
    static bool done = false;
    if (done) return;
    done = true;
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        css,
        "#wavelle-home-link label, #wavelle-home-link label:link,"
        " #wavelle-home-link label:visited { color: rgb(16, 16, 255); }\n"
        "#wavelle-home-link:hover label, #wavelle-home-link:hover label:link,"
        " #wavelle-home-link:hover label:visited { color: rgb(255, 16, 16); }\n",
        -1, nullptr);
    gtk_style_context_add_provider_for_screen(gdk_screen_get_default(), GTK_STYLE_PROVIDER(css),
                                              GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    // The screen keeps its own reference, so the provider lives on after this one is given up.
    g_object_unref(css);
}

// Only the built-in address is ever opened, whatever the button holds.
gboolean OnActivateLink(GtkLinkButton* link, gpointer) {
    // This returns the topmost ancestor even when it is no window, hence the type check before the
    // cast.
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(link));
    GtkWindow* parent = GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
    if (!linkOpener(parent, config::kHomePage)) ShowLinkFailure(parent);
    // TRUE also after a failure: it stops GtkLinkButton's default handler, which would otherwise
    // open the button's own address a second time.
    return TRUE;
}

GtkWidget* Label(const char* text, float xalign) {
    GtkWidget* label = gtk_label_new(text);
    gtk_label_set_xalign(GTK_LABEL(label), xalign);
    return label;
}

}  // namespace

// A null opener restores OpenWithDesktop, so the pointer can be called without a check.
void SetLinkOpenerForTesting(LinkOpener opener) {
    linkOpener = opener != nullptr ? opener : OpenWithDesktop;
}

// Returns at once instead of waiting for an answer. The message destroys itself on its first
// response, so the returned pointer is good only until then.
GtkWidget* ShowLinkFailure(GtkWindow* parent) {
    // The text goes in through "%s" so that a percent sign in it is not read as a format.
    GtkWidget* message =
        gtk_message_dialog_new(parent, kModalFlags, GTK_MESSAGE_ERROR, GTK_BUTTONS_OK, "%s",
                               config::Text(config::TextId::LinkFailedText));
    gtk_window_set_title(GTK_WINDOW(message), config::Text(config::TextId::LinkFailedCaption));
    g_signal_connect(message, "response", G_CALLBACK(gtk_widget_destroy), nullptr);
    gtk_widget_show(message);
    return message;
}

// The caller gets a dialog whose window is not yet shown, and has to run and destroy it, as
// OnAboutClicked does. The AboutBox itself only holds plain pointers to widgets that die with the
// dialog.
AboutBox BuildAboutBox(GtkWindow* parent, std::uint32_t totalTime) {
    StyleLinks();
    AboutBox a;
    a.dialog = gtk_dialog_new_with_buttons(config::Text(config::TextId::AboutCaption), parent,
                                           kModalFlags, config::Text(config::TextId::OkButton),
                                           GTK_RESPONSE_OK, nullptr);
    gtk_window_set_resizable(GTK_WINDOW(a.dialog), FALSE);
    gtk_dialog_set_default_response(GTK_DIALOG(a.dialog), GTK_RESPONSE_OK);
    GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(a.dialog));
    gtk_container_set_border_width(GTK_CONTAINER(content), 10);
    gtk_box_set_spacing(GTK_BOX(content), 10);

    // When the picture can't be had, an empty image takes its place, so a.picture is a widget in
    // either case and the frame can be filled.
    GdkPixbuf* picture = PixbufFromBitmap(135);
    a.picture = picture != nullptr ? gtk_image_new_from_pixbuf(picture) : gtk_image_new();
    // The image holds its own reference; this releases the one obtained above.
    if (picture != nullptr) g_object_unref(picture);
    GtkWidget* pictureFrame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(pictureFrame), GTK_SHADOW_IN);
    gtk_widget_set_halign(pictureFrame, GTK_ALIGN_CENTER);
    gtk_container_add(GTK_CONTAINER(pictureFrame), a.picture);
    gtk_box_pack_start(GTK_BOX(content), pictureFrame, FALSE, FALSE, 0);

    GdkPixbuf* icon = PixbufFromIcon(139, 32);
    a.icon = icon != nullptr ? gtk_image_new_from_pixbuf(icon) : gtk_image_new();
    if (icon != nullptr) g_object_unref(icon);

    a.version = Label(config::kVersionLine, 0.0f);
    PangoAttrList* bold = pango_attr_list_new();
    // The list takes over the attribute, so only the list is released below, once the label has
    // its own reference.
    pango_attr_list_insert(bold, pango_attr_weight_new(PANGO_WEIGHT_BOLD));
    gtk_label_set_attributes(GTK_LABEL(a.version), bold);
    pango_attr_list_unref(bold);

    a.link = gtk_link_button_new_with_label(config::kHomePage, config::kHomePage);
    gtk_widget_set_name(a.link, kLinkName);
    gtk_widget_set_halign(a.link, GTK_ALIGN_START);
    gtk_widget_set_tooltip_text(a.link, config::Text(config::TextId::HomePageTip));
    // Connected handlers run before the button's default one, which is how OnActivateLink can hold
    // it back.
    g_signal_connect(a.link, "activate-link", G_CALLBACK(OnActivateLink), nullptr);

    GtkWidget* nameBox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
    gtk_box_pack_start(GTK_BOX(nameBox), a.version, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(nameBox), a.link, FALSE, FALSE, 0);
    GtkWidget* nameRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 10);
    gtk_widget_set_margin_start(nameRow, 20);
    gtk_box_pack_start(GTK_BOX(nameRow), a.icon, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(nameRow), nameBox, FALSE, FALSE, 0);
    gtk_box_pack_start(GTK_BOX(content), nameRow, FALSE, FALSE, 0);

    a.notice = Label(config::kNoticeLine, 0.5f);
    gtk_box_pack_start(GTK_BOX(content), a.notice, FALSE, FALSE, 0);

    // The temporary string lives until the end of this statement, and the label copies the text
    // before that.
    a.totalTime = Label(config::TotalRunTimeText(totalTime).c_str(), 1.0f);
    gtk_widget_set_hexpand(a.totalTime, TRUE);
    GtkWidget* timeRow = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
    gtk_container_set_border_width(GTK_CONTAINER(timeRow), 8);
    gtk_box_pack_start(GTK_BOX(timeRow), Label(config::Text(config::TextId::TotalTimeLabel), 0.0f),
                       FALSE, FALSE, 0);
    // This label takes the row's spare width, and its alignment of 1.0 pushes the figure to the
    // right, directly beside the note.
    gtk_box_pack_start(GTK_BOX(timeRow), a.totalTime, TRUE, TRUE, 0);
    gtk_box_pack_start(GTK_BOX(timeRow), Label(config::Text(config::TextId::TotalTimeNote), 0.0f),
                       FALSE, FALSE, 0);
    GtkWidget* timeFrame = gtk_frame_new(nullptr);
    gtk_frame_set_shadow_type(GTK_FRAME(timeFrame), GTK_SHADOW_ETCHED_IN);
    gtk_container_add(GTK_CONTAINER(timeFrame), timeRow);
    gtk_box_pack_start(GTK_BOX(content), timeFrame, FALSE, FALSE, 0);

    // Shows the contents only; the dialog's window appears when the caller runs it.
    gtk_widget_show_all(content);
    return a;
}

}  // namespace gtkui
