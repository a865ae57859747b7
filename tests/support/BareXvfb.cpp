/*
 * Talks to the X server over xcb for the GUI tests: it interns a fixed list of atoms so they exist
 * on the server, and walks the window tree below a given window, reporting each viewable
 * descendant's size and whether another client made it. Both go through one connection, opened on
 * first use and kept for the rest of the process.
 */
#include "tests/support/BareXvfb.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

// Through xcb rather than Xlib: a window that goes while it is looked at is an error reply here,
// not a call of Xlib's process-wide error handler, which the framework has replaced.
namespace tolve::testing
{
namespace
{
xcb_connection_t* connection()
{
    // Opened once on the first call and never closed, so the server keeps the atoms interned
    // through it; a failed connection is disconnected and null is cached, so later calls return
    // null without retrying.
    static xcb_connection_t* const c = [] {
        auto* made = xcb_connect (nullptr, nullptr);
        if (xcb_connection_has_error (made) == 0)
            return made;
        xcb_disconnect (made);
        return static_cast<xcb_connection_t*> (nullptr);
    }();
    return c;
}

// xcb replies are allocated by the library and freed by the caller with free; this ties each reply
// to std::free.
template <typename Reply> using Owned = std::unique_ptr<Reply, decltype (&std::free)>;

template <typename Reply> Owned<Reply> own (Reply* reply) { return Owned<Reply> (reply, &std::free); }

// Depth-first: a null reply, such as for a window already destroyed, skips that window, and an
// unviewable window is skipped with its whole subtree.
void collectMapped (xcb_connection_t* c, xcb_window_t window, uint32_t client, uint32_t mask,
                    std::vector<MappedWindow>& found)
{
    const auto tree = own (xcb_query_tree_reply (c, xcb_query_tree (c, window), nullptr));
    if (tree == nullptr)
        return;
    const auto* children = xcb_query_tree_children (tree.get());
    for (int i = 0; i < xcb_query_tree_children_length (tree.get()); ++i)
    {
        const auto child = children[i];
        const auto attributes = own (xcb_get_window_attributes_reply (c, xcb_get_window_attributes (c, child), nullptr));
        const auto geometry = own (xcb_get_geometry_reply (c, xcb_get_geometry (c, child), nullptr));
        if (attributes == nullptr || geometry == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        // X resource IDs carry the creating client's base in the bits outside resource_id_mask; a
        // base differing from the outer window's marks the child foreign.
        found.push_back ({ geometry->width, geometry->height, (child & ~mask) != client });
        collectMapped (c, child, client, mask, found);
    }
}
} // namespace

bool prepareBareXvfb()
{
    auto* c = connection();
    if (c == nullptr)
        return false;

    // What XWindowSystemUtilities::Atoms looks up only if it exists, and the window types
    // XWindowSystem::setWindowType then asks for.
    const char* names[] { "WM_PROTOCOLS",
                          "WM_TAKE_FOCUS",
                          "WM_DELETE_WINDOW",
                          "_NET_WM_PING",
                          "WM_CHANGE_STATE",
                          "WM_STATE",
                          "_NET_WM_WINDOW_TYPE",
                          "_NET_WM_WINDOW_TYPE_NORMAL",
                          "_NET_WM_WINDOW_TYPE_COMBO",
                          "_NET_WM_STATE",
                          "_NET_WM_STATE_HIDDEN" };
    bool made = true;
    for (const auto* name : names)
    {
        const auto cookie = xcb_intern_atom (c, 0, static_cast<uint16_t> (std::strlen (name)), name);
        // Every atom is interned even after one fails; made ends false if any reply is missing. An
        // only_if_exists of 0 makes the server create missing atoms.
        made = own (xcb_intern_atom_reply (c, cookie, nullptr)) != nullptr && made;
    }
    return made;
}

std::vector<MappedWindow> mappedWindowsInside (unsigned long window)
{
    std::vector<MappedWindow> found;
    if (auto* c = connection())
    {
        const auto mask = xcb_get_setup (c)->resource_id_mask;
        const auto outer = static_cast<xcb_window_t> (window);
        collectMapped (c, outer, outer & ~mask, mask, found);
    }
    return found;
}
} // namespace tolve::testing
