/*
 * Maps payment kinds to their names and back; the reverse search compares with PaymentKindName, so
 * the two directions agree.
 */
#include "core/store/AccountStore.h"

const char* PaymentKindName(PaymentKind kind) {
    switch (kind) {
    case PaymentKind::Furikomi:
        return "振込";
    case PaymentKind::Genkin:
        return "現金";
    case PaymentKind::Tegata:
        return "手形";
    case PaymentKind::Sousai:
        return "相殺";
    case PaymentKind::Sonota:
        return "その他";
    }
    // Reached only by a value outside the enumeration.
    return "その他";
}

std::optional<PaymentKind> PaymentKindOfName(std::string_view name) {
    for (const PaymentKind kind : kPaymentKinds)
        if (name == PaymentKindName(kind))
            return kind;
    return std::nullopt;
}
