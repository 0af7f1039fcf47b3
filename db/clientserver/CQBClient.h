// CQBClient: the client side of a connection to a database server, as the
// engine's objects use it to send their requests. The transport (sockets,
// framing, sessions) lies behind vbEnvoieRequete; without a server the
// engine holds no client and sends nothing.
#pragma once

#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CNAQBConnectionDescription;
class CXError;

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

  // Status of a reply that carries the server's error.
  static constexpr u32 kSTATUT_ERREUR = 11;
  // The address and port of the server the client is linked to.
  virtual const wchar_t* vpszGetAdressePair() const { return L""; }
  // The client's name, as errors show it.
  virtual const wchar_t* vpszGetNom() const { return L""; }
  // The nation, respectively the locale, the engine now works in, told to
  // the server; the transport sends them (without one, nothing is sent).
  virtual void vxChangeNation(int /*nNation*/) {}
  virtual void vxSetLocale(unsigned int /*nLocale*/) {}
  // Whether the server supports that function.
  virtual bool vbIsFoncSupported(u32 /*nFonction*/) const { return false; }
  // Asks the server to copy the state of context nIdContexte that the
  // request describes; the reply's part 0 (see CCopyContextInfo) goes to
  // pclReponse. The reply's status: kSTATUT_ERREUR with the server's error
  // in pclErreur. Without a transport: kSTATUT_ERREUR, error 72326.
  virtual u32 vdwCopyOfContext(u32 nIdContexte, const CVJBuffer& clRequete, CVJBuffer* pclReponse,
                               CXError* pclErreur);

  // Request 1081: the context's id (u32), the logical name (nullable
  // string), the kind (i32), then the finished body's bytes.
  bool SetDataAccessParameter(const CNAQBConnectionDescription* pclConnexion, u32 nIdContexte,
                              const wchar_t* pszNom, int eKind, const CVJBuffer& clCorps);
};

}  // namespace vj
