// The dead-session errors and their message.
#include "dataaccess/oracle_session_loss.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

namespace dataaccess {

namespace {

// The network or the server gone, the session killed or ended by the
// server, and the call timeouts (03136 on connect, 03156 on a call), after
// which the connection is not to be trusted again.
constexpr std::array<int, 28> kSessionEndingCodes = {22,   28,   31,    45,    378,   602,   603,
                                                     609,  1012, 1041,  1043,  1089,  1092,  2396,
                                                     3113, 3114, 3122,  3135,  3136,  3156,  12153,
                                                     12537, 12547, 12570, 12583, 27146, 28511, 56600};

constexpr const char* kLostConnectionText =
    "A conexão com o banco de dados foi perdida e a operação não foi concluída (ORA-%05d). "
    "Conecte-se novamente e confira se a operação precisa ser repetida.";

}  // namespace

bool endsTheSession(int code) {
  return std::find(kSessionEndingCodes.begin(), kSessionEndingCodes.end(), code) != kSessionEndingCodes.end();
}

DatabaseError lostConnectionError(const DatabaseError& cause) {
  char headline[256];
  std::snprintf(headline, sizeof headline, kLostConnectionText, cause.code());
  return DatabaseError(cause.code(), std::string(headline) + "\n" + cause.what());
}

}  // namespace dataaccess
