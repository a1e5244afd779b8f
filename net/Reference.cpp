/*
 * Counts references atomically and deletes the object at zero.
 */
#include "net/Reference.h"

int CReference::AddReference() {
    return count_.fetch_add(1) + 1;
}

int CReference::DropReference() {
    const int left = count_.fetch_sub(1) - 1;
    if (left != 0) return left;
    // The first drop takes 1 to 0; a nested one gets -1 and returns.
    if (destroyGuard_.fetch_sub(1) - 1 != 0) return 0;
    delete static_cast<IReference*>(this);
    return 0;
}
