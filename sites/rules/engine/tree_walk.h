// A walk over a libxml2 subtree without recursion, so that depth costs no stack.
#pragma once

#include <libxml/tree.h>

namespace vazoz::rules {

// Calls enter(node) for `root` and each node below it in document order; a false answer skips
// that node's children. leave(node) follows each node whose children were walked.
template <typename Enter, typename Leave>
void WalkTree(xmlNode* root, Enter enter, Leave leave) {
    xmlNode* node = root;
    while (node != nullptr) {
        if (enter(node) && node->children != nullptr && node->type != XML_ATTRIBUTE_NODE) {
            node = node->children;
            continue;
        }
        // Done with `node` (a leaf or skipped): leave the parents whose last child it was.
        while (node != root && node->next == nullptr) {
            node = node->parent;
            leave(node);
        }
        if (node == root) {
            return;
        }
        node = node->next;
    }
}

}  // namespace vazoz::rules
