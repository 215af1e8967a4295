// The stand-in's LOB functions: locators allocated as descriptors, the length
// of a CLOB in characters, and polling reads that hand the text out in pieces
// no larger than the caller's buffer, returning OCI_NEED_DATA while some is
// left, as the real client does.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "standin_faults.h"
#include "standin_lobs.h"

using namespace oci;  // NOLINT: the exported functions keep OCI's own spelling

namespace {

standin::LobLocator* locatorOf(OCILobLocator* locator) {
  return static_cast<standin::LobLocator*>(reinterpret_cast<standin::Handle*>(locator));
}

// Characters as the server counts them in a CLOB: UTF-16 code units, so a
// character beyond the basic plane counts twice.
oraub8 charactersIn(std::string_view text) {
  oraub8 characters = 0;
  for (const char byte : text) {
    const auto unit = static_cast<unsigned char>(byte);
    if ((unit & 0xC0) != 0x80) ++characters;
    if (unit >= 0xF0) ++characters;
  }
  return characters;
}

void failOn(OCIError* error, const char* message) {
  auto* handle = static_cast<standin::ErrorHandle*>(reinterpret_cast<standin::Handle*>(error));
  handle->code = 22275;
  handle->message = message;
}

// One round trip to the server behind service, through the fault switches.
sword lobRoundTrip(OCISvcCtx* service, OCIError* error) {
  auto* context = static_cast<standin::ServiceContext*>(reinterpret_cast<standin::Handle*>(service));
  auto* handle = static_cast<standin::ErrorHandle*>(reinterpret_cast<standin::Handle*>(error));
  return standin::roundTrip(context != nullptr ? context->server : nullptr, context, handle);
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) sword OCIDescriptorAlloc(const void*, void** descriptor, ub4 type,
                                                                std::size_t, void**) {
  if (type != OCI_DTYPE_LOB) return OCI_INVALID_HANDLE;
  *descriptor = static_cast<standin::Handle*>(new standin::LobLocator());
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCILobGetLength2(OCISvcCtx* service, OCIError* error, OCILobLocator* locator,
                                                              oraub8* length) {
  if (locator == nullptr) {
    failOn(error, "ORA-22275: invalid LOB locator specified");
    return OCI_ERROR;
  }
  if (const sword network = lobRoundTrip(service, error); network != OCI_SUCCESS) return network;
  *length = charactersIn(locatorOf(locator)->text);
  return OCI_SUCCESS;
}

__attribute__((visibility("default"))) sword OCILobRead2(OCISvcCtx* service, OCIError* error, OCILobLocator* locator,
                                                         oraub8* byteAmount, oraub8* characterAmount, oraub8 offset,
                                                         void* buffer, oraub8 bufferLength, ub1 piece, void*,
                                                         OCICallbackLobRead2 callback, ub2, ub1) {
  // Only what the driver uses: polling reads of the whole value from the start.
  if (locator == nullptr || callback != nullptr || offset != 1 || bufferLength == 0) {
    failOn(error, "ORA-22275: invalid LOB locator specified");
    return OCI_ERROR;
  }
  if (const sword network = lobRoundTrip(service, error); network != OCI_SUCCESS) return network;
  standin::LobLocator& lob = *locatorOf(locator);
  if (piece != OCI_NEXT_PIECE) lob.readPosition = 0;
  const std::size_t left = lob.text.size() - lob.readPosition;
  std::size_t copied = std::min<std::size_t>(left, bufferLength);
  // A piece ends on a whole character, as the client's conversion leaves it.
  while (copied < left && copied > 0 &&
         (static_cast<unsigned char>(lob.text[lob.readPosition + copied]) & 0xC0) == 0x80)
    --copied;
  std::memcpy(buffer, lob.text.data() + lob.readPosition, copied);
  *byteAmount = copied;
  *characterAmount = charactersIn(std::string_view(lob.text).substr(lob.readPosition, copied));
  lob.readPosition += copied;
  return lob.readPosition < lob.text.size() ? OCI_NEED_DATA : OCI_SUCCESS;
}

}  // extern "C"
