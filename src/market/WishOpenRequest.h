#pragma once

#include "core/LibraryData.h"

// Asks the wishlist to show one wish; a fresh id makes asking twice for the same wish a change.
struct WishOpenRequest {
    QUuid id = Uuids::create();
    QUuid wishID;

    friend bool operator==(const WishOpenRequest&, const WishOpenRequest&) = default;
};
