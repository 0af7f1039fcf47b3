// CPlanification: when a server runs a scheduled element (a backup, an
// optimisation, a replication, the refresh of a materialized view): the
// minutes, hours, days of the month and of the week and months as the
// server's schedule texts ("*" every one, empty none given), whether the
// days of the month and of the week both count or either does, and whether
// the hours are universal time.
//
// It travels inside its owner's server form, without marker: the day of the
// month, the day of the week, the month, the hour and the minute as simple
// strings, u8 whether both kinds of day count, then, for a peer with
// function 116 only, u8 whether the hours are universal time.
#pragma once

#include <string>
#include <utility>

#include "db/clientserver/CObjetAdministration.h"
#include "db/clientserver/IFoncSupported.h"
#include "util/buffers/CVJBuffer.h"

namespace vj {

class CPlanification final : public CObjetAdministration<CPlanification> {
 public:
  std::wstring sHeure;
  std::wstring sJourDeLaSemaine;
  std::wstring sJourDuMois;
  std::wstring sMinute;
  std::wstring sMois;
  bool bJourDuMoisOuDeLaSemaine = true;
  bool bHeureUTC = true;

  void CopieObjet(CCtxInfo*, CXError*, const CPlanification& cl) {
    sHeure = cl.sHeure;
    sJourDeLaSemaine = cl.sJourDeLaSemaine;
    sJourDuMois = cl.sJourDuMois;
    sMinute = cl.sMinute;
    sMois = cl.sMois;
    bJourDuMoisOuDeLaSemaine = cl.bJourDuMoisOuDeLaSemaine;
    bHeureUTC = cl.bHeureUTC;
  }
  void RAZObjet(CCtxInfo* pclCtx, CXError* pclErreur) { CopieObjet(pclCtx, pclErreur, CPlanification()); }
  // Whether the hours are those of the server's clock.
  bool bUseLocalTime() const { return !bHeureUTC; }
  // No text given: the schedule never fires.
  bool bIsNever() const {
    return sJourDuMois.empty() && sJourDeLaSemaine.empty() && sMois.empty() && sHeure.empty() && sMinute.empty();
  }
  void RAZ() { RAZObjet(nullptr, nullptr); }

  // The peer function that carries the universal-time flag.
  static constexpr int kFONC_HEURE_UTC = 116;
  // The form above, inside its owner's.
  void Serialize(const IFoncSupported* piPair, CVJBuffer* pcl) const;
  // False, the schedule untouched, when the bytes at the cursor are no
  // schedule; a flag is true for any byte but 0; without function 116 the
  // universal-time flag keeps its value.
  bool Deserialize(const IFoncSupported* piPair, CVJBuffer* pcl);
};

// The schedule an object holds, made at its first request: the object
// keeps one reference on it; a getter hands out one more.
class CPlanificationALaDemande {
 public:
  CPlanificationALaDemande() = default;
  CPlanificationALaDemande(const CPlanificationALaDemande&) = delete;
  CPlanificationALaDemande& operator=(const CPlanificationALaDemande&) = delete;
  ~CPlanificationALaDemande() {
    if (m_pcl != nullptr) m_pcl->dwRelease();
  }
  // The schedule with one reference for the caller; null, the error filled,
  // when it cannot be made.
  CPlanification* pclGet(CCtxInfo* pclCtx, CXError* pclErreur) {
    if (m_pcl == nullptr) m_pcl = CPlanification::s_pclCreeObjet(pclCtx, pclErreur);
    if (m_pcl != nullptr) m_pcl->dwAddRef();
    return m_pcl;
  }
  // The schedule made so far (null: none asked for yet).
  const CPlanification* pclSiFaite() const { return m_pcl; }
  // This holder's schedule takes the source's values (made when missing);
  // a source without schedule leaves this holder without one too.
  void Copie(CCtxInfo* pclCtx, CXError* pclErreur, const CPlanificationALaDemande& cl) {
    if (cl.m_pcl == nullptr) {
      RAZ(pclCtx, pclErreur);
      return;
    }
    CPlanification* pcl = pclGet(pclCtx, pclErreur);
    if (pcl == nullptr) return;
    pcl->CopieObjet(pclCtx, pclErreur, *cl.m_pcl);
    pcl->dwRelease();
  }
  // This holder drops its schedule and holds the source's (one reference),
  // none when the source has none: a change through one shows in both.
  void Partage(const CPlanificationALaDemande& cl) {
    if (cl.m_pcl == m_pcl) return;
    if (cl.m_pcl != nullptr) cl.m_pcl->dwAddRef();
    CPlanification* pclAvant = m_pcl;
    m_pcl = cl.m_pcl;
    if (pclAvant != nullptr) pclAvant->dwRelease();
  }
  // The schedule is released: the next request makes a fresh one (whoever
  // else holds the old one keeps it as it is).
  void RAZ(CCtxInfo* /*pclCtx*/ = nullptr, CXError* /*pclErreur*/ = nullptr) {
    if (m_pcl != nullptr) std::exchange(m_pcl, nullptr)->dwRelease();
  }
  bool bUseLocalTime() const { return m_pcl != nullptr && m_pcl->bUseLocalTime(); }
  // The schedule, made with its defaults when none was asked for yet (null
  // only when memory runs out); the holder keeps the reference.
  CPlanification* pclFaite(CCtxInfo* pclCtx = nullptr, CXError* pclErreur = nullptr) {
    if (m_pcl == nullptr) m_pcl = CPlanification::s_pclCreeObjet(pclCtx, pclErreur);
    return m_pcl;
  }

 private:
  CPlanification* m_pcl = nullptr;
};

}  // namespace vj
