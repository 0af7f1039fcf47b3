/*
 * Records where something happened and writes it as a block that begins with its own length. The
 * constructors copy what they need from a frame or an element context, and vEcrit later writes it
 * at the end of a buffer. vSerialise goes through vEcrit, so both ways out give the same bytes.
 */
#include "vm/startup/CLocalisation.h"

#include <cstring>

#include "util/strings/CKLBIN.h"
#include "util/strings/CTStringAnsi.h"
#include "vm/code/CCodeExec.h"
#include "vm/code/CCodeTraitement.h"
#include "vm/context/CContexteElement.h"
#include "vm/utilities/CGenBuffer.h"

namespace vj {

void CLocalisation::vSerialise(CKLBIN& clBuffer) {
  CGenBuffer clBloc(64, 1);
  vEcrit(clBloc);
  clBuffer.nConcat(clBloc.pGetData(), static_cast<int>(clBloc.nGetUtilise()));
}

CLocalisationTraitement::CLocalisationTraitement(CCodeExec* pclFrame, CContexteExecution* pclContexte) {
  // The members keep their defaults from the class, and the context given is ignored too.
  if (pclFrame == nullptr) return;
  m_pclTraitement = pclFrame->m_pclTraitement;
  m_pclContexte = pclContexte;
  m_nLigne = pclFrame->vnGetLigneCourante(true);
}

void CLocalisationTraitement::vEcrit(CGenBuffer& clBuffer) const {
  // The start is noted before the length is reserved, so the length counts its own field, and the
  // block may follow other data in the buffer: 4+4+4+8+4+4 gives 28.
  const u32 nDebut = clBuffer.nGetUtilise();
  const u32 nLongueur = clBuffer.dwReserveTaille();
  clBuffer.AddDWORD(localisation::kVERSION_TRAITEMENT);
  clBuffer.AddDWORD(localisation::kTYPE_TRAITEMENT);
  clBuffer.AddQWORD(m_pclTraitement != nullptr ? m_pclTraitement->qwGetIdObjet() : localisation::kIDENTIFIANT_INCONNU);
  clBuffer.AddDWORD(m_pclTraitement != nullptr ? m_pclTraitement->dwGetIdCode() : 0xFFFFFFFFu);
  clBuffer.AddDWORD(static_cast<u32>(m_nLigne));
  clBuffer.bRewriteDWORD(nLongueur, clBuffer.nGetUtilise() - nDebut);
}

CLocalisationElement::CLocalisationElement(const CContexteElement* pclContexte)
    : m_nType(0), m_nIdentifiant(localisation::kIDENTIFIANT_INCONNU), m_nValeur(0) {
  if (pclContexte == nullptr) return;
  m_strNom = pclContexte->m_strNom;
  m_nType = pclContexte->m_nCompagnonNom;
  m_nValeur = pclContexte->m_nMot;
}

void CLocalisationElement::vEcrit(CGenBuffer& clBuffer) const {
  const u32 nDebut = clBuffer.nGetUtilise();
  const u32 nLongueur = clBuffer.dwReserveTaille();
  clBuffer.AddDWORD(localisation::kVERSION_ELEMENT);
  clBuffer.AddDWORD(localisation::kTYPE_ELEMENT);
  const CTStringAnsi strNom(m_strNom.pszGet());
  // The length is taken after the conversion, since the field counts bytes written and not wide
  // characters.
  std::size_t n = std::strlen(strNom.pszGet());
  // The length field is 16 bits wide; without the cut, the cast would wrap and disagree with the
  // bytes that follow.
  if (n > localisation::kLONGUEUR_NOM_MAX) n = localisation::kLONGUEUR_NOM_MAX;
  clBuffer.AddWORD(static_cast<u16>(n));
  clBuffer.AddBUFFER(strNom.pszGet(), static_cast<unsigned long>(n));
  clBuffer.AddDWORD(m_nType);
  clBuffer.AddQWORD(m_nIdentifiant);
  clBuffer.AddDWORD(m_nValeur);
  clBuffer.bRewriteDWORD(nLongueur, clBuffer.nGetUtilise() - nDebut);
}

}  // namespace vj
