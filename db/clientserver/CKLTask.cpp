/*
 * Holds a scheduled task's settings and moves them to and from the bytes exchanged with a database
 * server. The layouts differ: SerializeB writes the request, DeserializeA reads the reply, and
 * SerializeA writes an object form whose flags are wider than those of the reply, so neither
 * writer's output can be fed to the reader. The parameters live in one language array that bInit
 * makes when first needed. Both writers take its values through bGetParametres, and the reader
 * ends by storing its values through bSetParametres. Optional fields depend on the functions the
 * peer supports, so both ends must agree on them.
 */
#include "db/clientserver/CKLTask.h"

#include "db/clientserver/CBackupDesc.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "include/IObjetComposante.h"
#include "include/CCtxInfo.h"
#include "include/IKLTableau.h"
#include "include/IVM.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

// The protocol's mark of a present value.
constexpr u8 kKLT_VALEUR = 15;

// A short read leaves *pn as it was, so callers test the result before they use the number.
bool KLT_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (!pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// The reply's flags take one byte each, where SerializeB sends the day and universal-time flags as
// four.
bool KLT_bLit8(CVJBuffer* pcl, u8* pby) { return pcl->Get(pby, 1); }

// The mark is written before the value is tried, so a false result leaves an unfinished form in
// the buffer.
bool KLT_bValeur(CVJBuffer* pcl, const CAny& cl, const IFoncSupported* piPair) {
  *pcl << kKLT_VALEUR;
  return CSerialiseClientServeur::bSerializeCAnyCS(pcl, cl, piPair, 0);
}

// The value kinds of the backup settings a task sends.
constexpr u16 kKLT_TYPE_BOOLEEN = 1;
constexpr u16 kKLT_TYPE_ENTIER_NON_SIGNE = 4;
constexpr u16 kKLT_TYPE_TEXTE = 16;
// A language object held by a value: the component object's face.
constexpr u16 kKLT_TYPE_OBJET = 111;

// The type is set before the value because SetValue goes through the kind object of the CAny.
CAny KLT_clTexte(const std::wstring& s) {
  const CXYString<wchar_t> sTexte(s.c_str());
  CAny cl;
  cl.__SetType(kKLT_TYPE_TEXTE);
  cl.pclGetKind()->SetValue(&sTexte);
  cl.SetFlags(0);
  return cl;
}

// One u64 serves both the flag and the limit: a limit of 10 is stored as 0A followed by zeros, so
// a narrower read from its address still finds 10.
CAny KLT_clValeur(u16 nType, u64 n) {
  CAny cl;
  cl.__SetType(nType);
  cl.pclGetKind()->SetValue(&n);  // the low bytes, little-endian
  cl.SetFlags(0);
  return cl;
}

// The backup description a value holds: its object when the value's type
// word is exactly 111 (no null flag) and the object is of the backup
// description's type (null otherwise, true); false when such an object
// does not give its own (the machine's error).
bool KLT_bSauvegarde(const CAny& cl, const CBackupDesc** ppcl, CXError* pclErreur) {
  *ppcl = nullptr;
  // Without a registered type no object can be recognised as a backup description, and the
  // parameter then goes out as an ordinary value.
  if (cl.nGetType() != kKLT_TYPE_OBJET || cl.bEstNull() || CBackupDesc::ms_piType == nullptr) return true;
  // pGetValeur gives the address of the place that holds the interface pointer, hence the double
  // indirection. The pointer is only borrowed: no reference is taken or released.
  IObjetComposante* pi = *static_cast<IObjetComposante* const*>(cl.pGetValeur());
  if (pi == nullptr || pi->vpiGetTypeReel() != CBackupDesc::ms_piType) return true;
  void* p = nullptr;
  // A call that succeeds but gives no object counts as a failure too. SerializeB keeps the value
  // in tabParametres for as long as it reads the description obtained here.
  if (!pi->vbGetObjetC(p, CBackupDesc::ms_piType, 0, pclErreur) || p == nullptr) return false;
  *ppcl = static_cast<const CBackupDesc*>(p);
  return true;
}

// Arrays the language may not grow by writing past their end.
constexpr int kKLT_SANS_AGRANDISSEMENT = 0;

IVM* KLT_piVM(CCtxInfo* pclCtx) { return pclCtx != nullptr ? pclCtx->piGetVM() : nullptr; }

}  // namespace

// The array starts with no elements and cannot grow by writes, so bSetParametres has to size it
// before it fills it. The callers here first check that no array is held.
bool CKLTask::bInit(IVM* piVM, CXError* pclErreur) {
  return m_clParametre.bAlloue(0, static_cast<IVM::EModeAgrandissement>(kKLT_SANS_AGRANDISSEMENT), piVM, pclErreur);
}

IKLTableau* CKLTask::GetParametre(CCtxInfo* pclCtx, CXError* pclErreur) {
  if (m_clParametre.piGetTableau() == nullptr && !bInit(KLT_piVM(pclCtx), pclErreur)) return nullptr;
  // The member's own conversion supplies the caller's reference, which the caller must release.
  return m_clParametre;
}

// Replaces the contents of the array held, not the array itself, so a reference obtained from
// GetParametre sees the new values. The server's number is copied too, so the copy denotes the
// same task. With no return value, a failure shows only in pclErreur, after the plain fields have
// changed.
void CKLTask::CopieObjet(CCtxInfo* pclCtx, CXError* pclErreur, const CKLTask& cl) {
  sJourDuMois = cl.sJourDuMois;
  sJourDeLaSemaine = cl.sJourDeLaSemaine;
  sMois = cl.sMois;
  sHeure = cl.sHeure;
  sMinute = cl.sMinute;
  nNombreExecution = cl.nNombreExecution;
  bJourDuMoisOuDeLaSemaine = cl.bJourDuMoisOuDeLaSemaine;
  sDescription = cl.sDescription;
  sProcedure = cl.sProcedure;
  bHeureUTC = cl.bHeureUTC;
  sUtilisateur = cl.sUtilisateur;
  bActif = cl.bActif;
  m_nNumero = cl.m_nNumero;
  // The parameters' contents.
  if (IKLTableau* piSource = cl.m_clParametre.piGetTableau()) {
    if (m_clParametre.piGetTableau() == nullptr && !bInit(KLT_piVM(pclCtx), pclErreur)) return;
    m_clParametre.piGetTableau()->vbCopie(piSource, KLT_piVM(pclCtx), pclErreur);
  } else if (IKLTableau* pi = m_clParametre.piGetTableau()) {
    // A source without an array has no parameters; the array here is emptied but kept.
    pi->vbSupprimeTout(KLT_piVM(pclCtx), pclErreur);
  }
}

// Values are gathered aside and moved out at the end, so *ptab is unchanged when one cannot be
// read. Without an array it becomes empty and the result is true.
bool CKLTask::bGetParametres(std::vector<CAny>* ptab, CXError* pclErreur) const {
  IKLTableau* pi = m_clParametre.piGetTableau();
  const int n = pi != nullptr ? pi->vnGetNbElement() : 0;
  std::vector<CAny> tab(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    if (!pi->vbLitAny(i, tab[static_cast<std::size_t>(i)], pclErreur)) return false;
  *ptab = std::move(tab);
  return true;
}

bool CKLTask::bSetParametres(const std::vector<CAny>& tab, IVM* piVM, CXError* pclErreur) {
  // Nothing to store and nothing to clear: this succeeds without a machine. An array already held
  // is instead resized to zero below.
  if (tab.empty() && m_clParametre.piGetTableau() == nullptr) return true;
  if (m_clParametre.piGetTableau() == nullptr && !bInit(piVM, pclErreur)) return false;
  IKLTableau* pi = m_clParametre.piGetTableau();
  if (!pi->vbAlloue(kTYPE_PARAMETRE, static_cast<int>(tab.size()), piVM, pclErreur)) return false;
  // A failure partway leaves the earlier values written in the resized array.
  for (std::size_t i = 0; i < tab.size(); ++i)
    if (!pi->vbEcritAny(static_cast<int>(i), tab[i], pclErreur)) return false;
  return true;
}

// Copying from a fresh task restores the defaults of the header: number 0, no runs, on, universal
// time. The temporary has no array, so the parameters are emptied.
void CKLTask::RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) { CopieObjet(pclCtx, pclErreur, CKLTask()); }

bool CKLTask::bSerializeCS(CVJBuffer* pcl, const IFoncSupported* piPair, u32 /*nOptions*/,
                           CXError* pclErreur) const {
  *pcl << kMARQUE_CS;
  return SerializeA(pcl, piPair, pclErreur);
}

// Both flags go out as four bytes and the values carry no 15 in front, unlike in SerializeB.
bool CKLTask::SerializeA(CVJBuffer* pcl, const IFoncSupported* piPair, CXError* /*pclErreur*/) const {
  for (const std::wstring* ps : {&sJourDuMois, &sJourDeLaSemaine, &sMois, &sHeure, &sMinute})
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, ps->c_str());
  *pcl << static_cast<u32>(nNombreExecution) << static_cast<u32>(bJourDuMoisOuDeLaSemaine ? 1 : 0)
       << static_cast<u32>(bHeureUTC ? 1 : 0);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sDescription.c_str());
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sProcedure.c_str());
  std::vector<CAny> tabParametres;
  if (!bGetParametres(&tabParametres, nullptr)) return false;
  *pcl << static_cast<u32>(tabParametres.size());
  for (const CAny& cl : tabParametres)
    if (!CSerialiseClientServeur::bSerializeCAnyCS(pcl, cl, piPair, 0)) return false;
  return true;
}

// The text order differs from SerializeA's, with the description and month first. A peer with
// function 116 but not 122 gets the universal-time word and no state byte; a null peer gets
// neither.
bool CKLTask::SerializeB(CVJBuffer* pcl, const IFoncSupported* piPair, CXError* pclErreur) const {
  for (const std::wstring* ps : {&sDescription, &sMois, &sJourDuMois, &sJourDeLaSemaine, &sHeure, &sMinute})
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, ps->c_str());
  *pcl << static_cast<u32>(bJourDuMoisOuDeLaSemaine ? 1 : 0) << static_cast<u32>(nNombreExecution);
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_HEURE_UTC)) *pcl << static_cast<u32>(bHeureUTC ? 1 : 0);
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_ETAT)) *pcl << static_cast<u8>(bActif ? 1 : 0);
  CSerialiseClientServeur::SetSimpleString(piPair, pcl, sProcedure.c_str());
  *pcl << kKLT_VALEUR;
  std::vector<CAny> tabParametres;
  if (!bGetParametres(&tabParametres, nullptr)) return false;
  // Only a lone backup description is spelled out. Beside another parameter it goes through the
  // general loop as a value.
  if (tabParametres.size() == 1) {
    const CBackupDesc* pclSauvegarde = nullptr;
    if (!KLT_bSauvegarde(tabParametres[0], &pclSauvegarde, pclErreur)) return false;
    if (pclSauvegarde != nullptr) {
      // The count word says 6; seven values follow.
      *pcl << static_cast<u32>(6);
      const CAny tabValeurs[] = {
          KLT_clTexte(pclSauvegarde->sSource),
          KLT_clTexte(pclSauvegarde->sDestination),
          KLT_clValeur(kKLT_TYPE_BOOLEEN, pclSauvegarde->bAvecIndex ? 1 : 0),
          KLT_clTexte(pclSauvegarde->sDescription),
          KLT_clTexte(pclSauvegarde->sProcedureAvant),
          KLT_clTexte(pclSauvegarde->sProcedureApres),
          KLT_clValeur(kKLT_TYPE_ENTIER_NON_SIGNE, pclSauvegarde->nLimiteNombreSauvegarde),
      };
      for (const CAny& cl : tabValeurs)
        if (!KLT_bValeur(pcl, cl, piPair)) return false;
      // Returns here because the settings stand in place of the general count and list, which must
      // not follow them.
      return true;
    }
  }
  *pcl << static_cast<u32>(tabParametres.size());
  for (const CAny& cl : tabParametres)
    if (!KLT_bValeur(pcl, cl, piPair)) return false;
  return true;
}

bool CKLTask::DeserializeA(CVJBuffer* pcl, const IFoncSupported* piPair, IVM* piVM) {
  // A peer without function 122 sends no number, so the old one is cleared first. The user, the
  // state and the universal-time flag are not reset and keep their earlier values when the peer
  // does not send them.
  m_nNumero = 0;
  for (std::wstring* ps : {&sJourDuMois, &sJourDeLaSemaine, &sMois, &sHeure, &sMinute})
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, ps)) return false;
  u32 n = 0;
  u8 by = 0;
  if (!KLT_bLit32(pcl, &n) || !KLT_bLit8(pcl, &by)) return false;
  nNombreExecution = static_cast<int>(n);
  bJourDuMoisOuDeLaSemaine = by != 0;
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_HEURE_UTC)) {
    if (!KLT_bLit8(pcl, &by)) return false;
    bHeureUTC = by != 0;
  }
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_ETAT)) {
    // The tests run left to right, which is the order of the fields. The variable n is reused,
    // which is possible because the number of runs has already been stored.
    if (!KLT_bLit32(pcl, &n) || !KLT_bLit8(pcl, &by) ||
        !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sUtilisateur))
      return false;
    m_nNumero = n;
    bActif = by != 0;
  }
  if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sDescription) ||
      !CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &sProcedure) || !KLT_bLit32(pcl, &n))
    return false;
  // Each value takes at least a byte: a count beyond the bytes is damage.
  // The values grow as they are read (a value is far larger than its
  // least form: no room is made for a count the bytes may not hold).
  if (n > pcl->dwGetReste()) return false;
  std::vector<CAny> tab;
  for (u32 i = 0; i < n; ++i) {
    CAny cl;
    if (!CSerialiseClientServeur::bDeserializeCAnyCS(pcl, &cl, piPair, 0)) return false;
    tab.push_back(std::move(cl));
  }
  // The array is touched only after every value has been decoded, so a damaged value leaves the
  // earlier parameters in place.
  return bSetParametres(tab, piVM, nullptr);
}

}  // namespace vj
