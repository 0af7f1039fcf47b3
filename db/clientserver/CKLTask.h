// CKLTask: a scheduled task of a database server, as the language's task
// variable holds it: when it runs (days of the month and of the week,
// months, hours and minutes as the server's schedule texts, whether either
// kind of day counts, whether the hours are universal time), how many times,
// its description, the procedure it runs with its parameters, whether it is
// on, and the number and user the server gives it. Its parameters are a
// language array of dynamic values made by the machine at their first
// request, which the language fills in place.
//
// Its client/server forms (little-endian; texts as SetSimpleString writes
// them for the peer, values as bSerializeCAnyCS):
//   request (SerializeB), to add or modify: description, month, day of the
//     month, day of the week, hour, minute; u32 either day counts, u32
//     number of runs; u32 universal time (function 116 only); u8 on (function
//     122 only); the procedure; then 15, u32 n and each parameter as 15 and
//     its value; a task whose only parameter is a backup description sends
//     the backup's settings spelled out instead, for the server to run it:
//     15, u32 6 (sic: seven values follow), then 15 and each of Source,
//     Destination, AvecIndex, Description, ProcedureAvant, ProcedureApres
//     and LimiteNombreSauvegarde as a value (texts type 16, the flag type
//     1, the limit type 4);
//   reply (DeserializeA), from a server's information: day of the month, of
//     the week, month, hour, minute; u32 number of runs; u8 either day
//     counts; u8 universal time (116 only); u32 number, u8 on and the user
//     (122 only); description, procedure; u32 n and n values.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/any/CAny.h"
#include "util/containers/CBaseTableauKL.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IKLTableau;
class IVM;

class CKLTask final : public CObjetAdministration<CKLTask> {
 public:
  // The peer reads the universal-time flag; the peer keeps the task's
  // number, state and user.
  static constexpr int kFONC_HEURE_UTC = 116;
  static constexpr int kFONC_ETAT = 122;
  // The element type of the parameters: dynamic values.
  static constexpr unsigned short kTYPE_PARAMETRE = 31;

  std::wstring sJourDuMois;
  std::wstring sJourDeLaSemaine;
  std::wstring sMois;
  std::wstring sHeure;
  std::wstring sMinute;
  int nNombreExecution = 0;
  bool bJourDuMoisOuDeLaSemaine = true;
  std::wstring sDescription;
  std::wstring sProcedure;
  bool bHeureUTC = true;
  std::wstring sUtilisateur;
  bool bActif = true;

  // The number the server gives the task (0 for a new one).
  u32 nGetIdentifiant() const { return m_nNumero; }
  void SetIdentifiant(u32 n) { m_nNumero = n; }
  u32 nGetNumero() const { return m_nNumero; }
  void SetNumero(u32 n) { m_nNumero = n; }
  // Makes its parameter array, empty, through the machine; false (the
  // error filled by the array) when the machine gives none.
  bool bInit(IVM* piVM, CXError* pclErreur);
  // The parameter array itself, one more reference for the caller (made
  // through the context's machine at the first request); null when there
  // is no machine to make it.
  IKLTableau* GetParametre(CCtxInfo* pclCtx, CXError* pclErreur);
  IKLTableau* piGetParametres() const { return m_clParametre.piGetTableau(); }
  // The values the procedure is called with, in order (none without an
  // array); false when one cannot be read.
  bool bGetParametres(std::vector<CAny>* ptab, CXError* pclErreur) const;
  // The parameters become the values given, the array made through the
  // machine when there is none; false when no array takes them.
  bool bSetParametres(const std::vector<CAny>& tab, IVM* piVM, CXError* pclErreur);
  void CopieObjet(CCtxInfo*, CXError*, const CKLTask& cl);
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur);

  static constexpr u8 kMARQUE_CS = 45;
  // The object form, after u8 marker 45 (no request sends it): the day of
  // the month, of the week, the month, hour and minute; u32 number of runs;
  // u32 either day counts, u32 universal time; the description, the
  // procedure; u32 n and the n parameters as values. False as SerializeB.
  bool bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 nOptions, CXError* pclErreur = nullptr) const;
  bool SerializeA(CVJBuffer* pcl, const IFoncSupported* piPair, CXError* pclErreur = nullptr) const;
  // The reply form after its marker (DeserializeA).
  bool bDeserializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/, IVM* piVM) {
    return DeserializeA(pcl, piPair, piVM);
  }
  // The request form; false when a parameter cannot be read or has no
  // client/server form, or when the backup description that is the only
  // parameter does not give its object (the machine's error, when one is
  // given).
  bool SerializeB(CVJBuffer* pcl, const IFoncSupported* piPair, CXError* pclErreur = nullptr) const;
  // The reply form, the parameters into the task's array (made through the
  // machine when there is none); false when the bytes at the cursor are no
  // task or no array takes the parameters (the task then holds what was
  // read so far: read into a fresh one).
  bool DeserializeA(CVJBuffer* pcl, const IFoncSupported* piPair, IVM* piVM = nullptr);

 private:
  u32 m_nNumero = 0;
  CBaseTableauKL m_clParametre{kTYPE_PARAMETRE};
};

}  // namespace vj
