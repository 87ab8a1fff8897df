// Store receipts: verified against the store's signing key before the client may grant what was
// bought, recorded once per transaction, and listed back to their account for restores.
#include "server/backend/Api.h"
#include "server/core/Url.h"

namespace ludo::server {

namespace {

Json PurchaseJson(const PurchaseRecord& p) {
    return {{"transaction_id", p.transactionId},
            {"product_id", p.productId},
            {"purchased_at", p.purchasedAt},
            {"recorded_at", FormatIsoUtc(p.recordedAt)}};
}

}  // namespace

Result<Json> Api::VerifyPurchase(const HttpRequest&, const std::string& caller, const Json& body) {
    if (config_.storeReceiptKey.empty())
        return Error{503, "purchases_unavailable", "this server has no store receipt key"};
    auto receipt = GetString(body, "receipt", 2048);
    if (!receipt.ok()) return receipt.error();
    auto signature = GetString(body, "signature", 128);
    if (!signature.ok()) return signature.error();
    // The signature is checked before the receipt is read: nothing of a forged one is trusted.
    auto mac = Base64UrlDecode(*signature);
    if (!mac.ok() || !ConstantTimeEqual(*mac, HmacSha256(config_.storeReceiptKey, *receipt)))
        return Forbidden("the receipt's signature does not match the store's");
    auto decoded = Base64UrlDecode(*receipt);
    if (!decoded.ok()) return BadRequest("invalid_receipt", "the receipt is not base64url");
    auto fields = ParseObject(*decoded);
    if (!fields.ok()) return BadRequest("invalid_receipt", "the receipt is not a JSON object");
    auto product = GetString(*fields, "product_id", 64);
    if (!product.ok()) return BadRequest("invalid_receipt", "the receipt names no product");
    auto transaction = GetString(*fields, "transaction_id", 64);
    if (!transaction.ok()) return BadRequest("invalid_receipt", "the receipt names no transaction");
    auto at = GetInt(*fields, "purchased_at", 0, INT64_MAX);
    if (!at.ok()) return BadRequest("invalid_receipt", "the receipt has no purchase time");
    if (!ValidKey(*product) || !ValidKey(*transaction))
        return BadRequest("invalid_receipt", "the receipt's product or transaction id is malformed");

    const std::int64_t now = clock_.NowMs();
    auto kept = store_.RecordPurchase({*transaction, caller, *product, *at, now});
    if (!kept.ok()) return kept.error();
    const PurchaseRecord& record = kept->record;
    if (record.accountId != caller) return Conflict("receipt_used", "this receipt was recorded for another account");
    if (record.productId != *product) return Conflict("receipt_used", "this transaction was recorded for another product");
    Json answer = PurchaseJson(record);
    // A second verification by the same account (an answer lost on the way, a restart before the
    // grant) is answered again, marked, so the client's own record decides whether it granted.
    answer["first"] = kept->inserted;
    return answer;
}

Result<Json> Api::ListPurchases(const HttpRequest&, const std::string& caller, const Json&) {
    auto list = store_.ListPurchases(caller);
    if (!list.ok()) return list.error();
    Json out = Json::array();
    for (const auto& p : *list) out.push_back(PurchaseJson(p));
    return Json{{"purchases", out}};
}

Result<Json> Api::DiceRecord(const HttpRequest& request, const std::string& caller, const Json&) {
    // A match's dice, for a member who left before the seed was revealed (docs/fair-dice.md).
    const std::string hash = request.path.substr(std::string("/v1/dice/").size());
    auto found = store_.FindDiceRecord(hash, caller);
    if (!found.ok()) return found.error();
    if (!*found) return NotFound("not_found", "no revealed match of yours has this seed hash");
    return Json::parse(**found);
}

}  // namespace ludo::server
