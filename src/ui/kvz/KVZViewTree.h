#pragma once
// The view-tree operations the screens use, over QWidget parenting. A superview shows its
// subviews in order, the last on top. Whoever made a view keeps owning it after it is removed
// from its superview (Qt deletes a widget's children with it, so owners hold views in QPointer).

class QWidget;

// Adds view on top of superview's subviews (moving it there if it is one already) and shows it,
// unless it was hidden when it was last removed.
void KVZAddSubview(QWidget* superview, QWidget* view);
// Takes view off its superview; it keeps its hidden state for the next KVZAddSubview.
void KVZRemoveFromSuperview(QWidget* view);
// Adds view to superview just above sibling (on top when sibling is not a subview of superview).
void KVZInsertSubviewAbove(QWidget* superview, QWidget* view, QWidget* sibling);
// Puts view on top of its superview's subviews.
void KVZBringSubviewToFront(QWidget* superview, QWidget* view);
// Whether the view is in a superview.
bool KVZIsInView(const QWidget* view);
