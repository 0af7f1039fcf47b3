// The server form of a schedule.
#include "db/clientserver/CPlanification.h"

#include "db/clientserver/CSerialiseClientServeur.h"

namespace vj {

// The order here is the wire order, which differs from the order of the members; Deserialize reads
// in the same order. A null peer counts as one without function 116, so both ends must agree on
// that function or the bytes that follow the schedule are misread.
void CPlanification::Serialize(const IFoncSupported* piPair, CVJBuffer* pcl) const {
  for (const std::wstring* ps : {&sJourDuMois, &sJourDeLaSemaine, &sMois, &sHeure, &sMinute})
    CSerialiseClientServeur::SetSimpleString(piPair, pcl, ps->c_str());
  const u8 byJours = bJourDuMoisOuDeLaSemaine ? 1 : 0;
  pcl->Set(&byJours, 1);
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_HEURE_UTC)) {
    const u8 byUTC = bHeureUTC ? 1 : 0;
    pcl->Set(&byUTC, 1);
  }
}

// Everything is read into locals and assigned only after the last read has succeeded.
bool CPlanification::Deserialize(const IFoncSupported* piPair, CVJBuffer* pcl) {
  std::wstring tab[5];
  for (std::wstring& s : tab)
    if (!CSerialiseClientServeur::bGetSimpleString(piPair, pcl, &s)) return false;
  u8 byJours = 0;
  if (pcl->dwGetReste() < 1 || !pcl->Get(&byJours, 1)) return false;
  // Starts from the present value, so the assignment at the end changes nothing when the byte is
  // not sent.
  bool bUTC = bHeureUTC;
  if (piPair != nullptr && piPair->bIsFoncSupported(kFONC_HEURE_UTC)) {
    u8 by = 0;
    if (pcl->dwGetReste() < 1 || !pcl->Get(&by, 1)) return false;
    bUTC = by != 0;
  }
  // The indexes follow the wire order: 0 day of the month, 1 day of the week, 2 month, 3 hour, 4
  // minute.
  sJourDuMois = std::move(tab[0]);
  sJourDeLaSemaine = std::move(tab[1]);
  sMois = std::move(tab[2]);
  sHeure = std::move(tab[3]);
  sMinute = std::move(tab[4]);
  bJourDuMoisOuDeLaSemaine = byJours != 0;
  bHeureUTC = bUTC;
  return true;
}

}  // namespace vj
