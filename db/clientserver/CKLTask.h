// CKLTask: a scheduled task of a database server, as the language's task
// variable holds it: when it runs (days of the month and of the week,
// months, hours and minutes as the server's schedule texts, whether both
// kinds of day count, whether the hours are universal time), how many times,
// its description, the procedure it runs with its parameters, whether it is
// on, and the number and user the server gives it. Its parameters are a
// language array of dynamic values made by the machine at their first
// request, which the language fills in place.
//
// Its server form is still the short one: the number, its second boolean
// option (true by default) and the rest of its description, which this
// engine hands on unread. It writes itself into a request part and reads
// itself from a reply part:
//   u32 number, u32 length of the description and its bytes, then, only
//   for a server with function kFONC_OPTION2 (116), one byte: the option.
#pragma once

#include <string>
#include <vector>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/containers/CBaseTableauKL.h"
#include "util/buffers/CVJBuffer.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IKLTableau;
class IVM;

class CKLTask final : public CObjetAdministration<CKLTask> {
 public:
  static constexpr int kFONC_OPTION2 = 116;
  // The element type of the parameters: dynamic values.
  static constexpr unsigned short kTYPE_PARAMETRE = 31;

  std::wstring sJourDuMois;
  std::wstring sJourDeLaSemaine;
  std::wstring sMois;
  std::wstring sHeure;
  std::wstring sMinute;
  int nNombreExecution = 0;
  bool bJourDuMoisOuDeLaSemaine = false;
  std::wstring sDescription;
  std::wstring sProcedure;
  bool bHeureUTC = false;
  std::wstring sUtilisateur;
  bool bActif = true;

  // The number the server gives the task (0 for a new one).
  u32 nGetIdentifiant() const { return m_nNumero; }
  void SetIdentifiant(u32 n) { m_nNumero = n; }
  // Makes its parameter array, empty, through the machine; false (the
  // error filled by the array) when the machine gives none.
  bool bInit(IVM* piVM, CXError* pclErreur);
  // The parameter array itself, one more reference for the caller (made
  // through the context's machine at the first request); null when there
  // is no machine to make it.
  IKLTableau* GetParametre(CCtxInfo* pclCtx, CXError* pclErreur);
  IKLTableau* piGetParametres() const { return m_clParametre.piGetTableau(); }
  void CopieObjet(CCtxInfo*, CXError*, const CKLTask& cl);
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur);

  bool bGetOption2() const { return m_bOption2; }
  void SetOption2(bool b) { m_bOption2 = b; }
  u32 nGetNumero() const { return m_nNumero; }
  void SetNumero(u32 n) { m_nNumero = n; }
  const std::vector<u8>& tabGetDescription() const { return m_tabDescription; }
  void SetDescription(std::vector<u8> tab) { m_tabDescription = std::move(tab); }

  void SerializeB(CVJBuffer* pcl, const IFoncSupported* piPair) const;
  // False, the task untouched, when the bytes at the cursor are no task or
  // bytes follow it.
  bool DeserializeA(CVJBuffer* pcl, const IFoncSupported* piPair);

 private:
  u32 m_nNumero = 0;
  bool m_bOption2 = true;
  std::vector<u8> m_tabDescription;
  CBaseTableauKL m_clParametre{kTYPE_PARAMETRE};
};

}  // namespace vj
