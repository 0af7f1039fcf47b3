// CQBClient: the client side of a connection to a database server, as the
// engine's objects use it to send their requests. The transport (sockets,
// framing, sessions) lies behind vbEnvoieRequete; without a server the
// engine holds no client and sends nothing.
#pragma once

#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CNAQBConnectionDescription;

class CQBClient {
 public:
  // Set a named parameter of a data access.
  static constexpr u32 kREQUETE_PARAMETRE_ACCES = 1081;

  virtual ~CQBClient() = default;
  // Whether the connection to the server is open.
  virtual bool vbEstOuvert() const = 0;
  // Sends a request with its body and waits for the reply; false when the
  // server refuses it.
  virtual bool vbEnvoieRequete(u32 nRequete, const CVJBuffer& clCorps) = 0;

  // Request 1081: the context's id (u32), the logical name (nullable
  // string), the kind (i32), then the finished body's bytes.
  bool SetDataAccessParameter(const CNAQBConnectionDescription* pclConnexion, u32 nIdContexte,
                              const wchar_t* pszNom, int eKind, const CVJBuffer& clCorps);
};

}  // namespace vj
