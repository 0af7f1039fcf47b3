/*
 * Builds the bodies of several client requests and hands them to the transport. Each method writes
 * its fixed fields into a local buffer in the order the server reads them, then, where the request
 * takes one, appends the caller's finished body unchanged. The result goes out through vdwRequete,
 * which answers the reply's status, except for the access parameter, which uses vbEnvoieRequete
 * and learns only accepted or refused. Field order and widths are the protocol, so changing either
 * breaks the exchange with the server.
 */
#include "db/clientserver/CQBClient.h"

#include "db/clientserver/CListesFichiersCS.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "util/crypto/EffaceSecret.h"

namespace vj {

bool CQBClient::SetDataAccessParameter(const CNAQBConnectionDescription*, u32 nIdContexte, const wchar_t* pszNom,
                                       int eKind, const CVJBuffer& clCorps) {
  CVJBuffer cl;
  u8 ab[4];
  // Lowest byte first whatever the machine's own order: 0x01020304 goes out as 04 03 02 01.
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(nIdContexte >> (8 * i));
  cl.Set(ab, 4);
  CSerialiseClientServeur::SetNullableString(nullptr, &cl, pszNom);
  // A negative kind keeps its bit pattern: -1 travels as four FF bytes.
  const u32 w = static_cast<u32>(eKind);
  for (int i = 0; i < 4; ++i) ab[i] = static_cast<u8>(w >> (8 * i));
  cl.Set(ab, 4);
  if (clCorps.dwGetSize() != 0) cl.Set(clCorps.pGetBuffer(), static_cast<unsigned long>(clCorps.dwGetSize()));
  // The result is kept rather than returned at once, because the buffer must still be cleared
  // after the send.
  const bool b = vbEnvoieRequete(kREQUETE_PARAMETRE_ACCES, cl);
  // A table's password travels in some of these bodies: the copy is
  // cleared before it is freed.
  if (cl.pGetBuffer() != nullptr) EffaceSecret(cl.pGetBuffer(), cl.dwGetCapacity());
  return b;
}

// The null reply buffer means that the caller gets the status and the error only. The count is
// sent as its 32 bits, so a negative one arrives unchanged when read as signed.
u32 CQBClient::dwSetHNbEssais(signed char eKind, int nEssais, CXError* pclErreur) {
  CVJBuffer cl;
  const u8 byKind = static_cast<u8>(eKind);
  cl.Set(&byKind, 1);
  CListesFichiersCS::Ecrit32(&cl, static_cast<u32>(nEssais));
  return vdwRequete(kREQUETE_NB_ESSAIS, cl, nullptr, pclErreur);
}

u32 CQBClient::vdwCopyOfContext(u32 nIdContexte, const CVJBuffer& clRequete, CVJBuffer* pclReponse,
                                CXError* pclErreur) {
  CVJBuffer cl;
  CListesFichiersCS::Ecrit32(&cl, nIdContexte);
  // An empty request adds nothing, and the body is then the 4 bytes of the context id.
  if (clRequete.dwGetSize() != 0) cl.Set(clRequete.pGetBuffer(), static_cast<unsigned long>(clRequete.dwGetSize()));
  return vdwRequete(kREQUETE_COPIE_CONTEXTE, cl, pclReponse, pclErreur);
}

// The fixed fields take 13 bytes (three u32 and the open-only byte), then come the password and
// the parts. One request number serves both uses: the byte tells the server whether to open only
// or also to create what is missing.
u32 CQBClient::dwHCreationSiInnexistantHOuvreList(u32 nIdContexte, u32 dwMode, u32 nOptions, bool bOuvertureSeule,
                                                  const wchar_t* pszPassword, const CVJBuffer& clRequete,
                                                  CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer cl;
  CListesFichiersCS::Ecrit32(&cl, nIdContexte);
  CListesFichiersCS::Ecrit32(&cl, dwMode);
  CListesFichiersCS::Ecrit32(&cl, nOptions);
  const u8 by = bOuvertureSeule ? 1 : 0;
  cl.Set(&by, 1);
  CSerialiseClientServeur::SetNullableString(nullptr, &cl, pszPassword);
  if (clRequete.dwGetSize() != 0) cl.Set(clRequete.pGetBuffer(), static_cast<unsigned long>(clRequete.dwGetSize()));
  return vdwRequete(CListesFichiersCS::kREQUETE_OUVRE_LISTE, cl, pclReponse, pclErreur);
}

// The flag comes before the caller's parts, so the server finds it at the start of the body even
// when there are no parts.
u32 CQBClient::dwHFermeList(u32 nFlag, const CVJBuffer& clRequete, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer cl;
  CListesFichiersCS::Ecrit32(&cl, nFlag);
  if (clRequete.dwGetSize() != 0) cl.Set(clRequete.pGetBuffer(), static_cast<unsigned long>(clRequete.dwGetSize()));
  return vdwRequete(CListesFichiersCS::kREQUETE_FERME_LISTE, cl, pclReponse, pclErreur);
}

}  // namespace vj
