// IObjetBase: the base interface of an object that the language holds as a
// value. Most operations ask the object for another of its interfaces or
// class views and answer null when it has none, so an object implements only
// what it supports and later versions of the table stay compatible. Slot
// order is the machine's (60 operations with those of IInterfaceObjetBase);
// the obsolete ones stay in place.
#pragma once

#include "include/IInterfaceObjetBase.h"

namespace vj {

class IObjetComposante;
class IObjetAPCodeOBJ;
class IObjetAPCodePage;
class IObjetAPCodeETA;
class IObjetAPCodeGRF;
class IObjetEnumerateurSimple;
class IObjetEnumerateurDouble;
class IObjetEnumerateurDoubleID;
class IObjetCollection;
class IObjetTableau;
class IObjetSousElement;
class IObjetExtracteur;
class IObjetSource;
class IObjetCible;
class CGeneriqueObjet;
class IObjetCollectionCle;
class IObjetTableauCle;
class CObjetClasse;
class IObjetValeur;
class CObjetStructureDynamique;
class CObjetDotNet;
class IObjetAttribut;
class IRendezVousDino;
class IPeriodiciteDino;
class IKLCertificat;
class IPlanningRessources;
class ICDefinitionType;
class ICDescriptionElement;
class IAutomDriver;
class IKLTableau;
class IGeoPosition;
class IImageKL;
class IObjetDictionnaire;
class CObjetWinRT;
class ITcdPosition;
class IDinoOrgaElement;
class ITacheGanttDino;
class IAppelMethode;
class IKLRecord;
class CKLCommunArray;
class CObjetAny;
class CObjetTableau;
class ILienGanttDino;
class CDinoTabValeursCellTBLR;
class CDinoValErreurTBLR;
class CDinoMarqueur;
class IDinoAdresse;
class IDocumentXLS;

// The getters of the interfaces that an accessor of a native class gives
// by kind (enumerators, collections, arrays, sub-elements, extractor,
// values, attributes, keyed collections and arrays, dictionary) answer the
// interface with one reference for the caller, or null: the object may
// make a new one on each call, so the caller gives it back with its
// vRelease once done, or keeps it as its own reference.
class IObjetBase : public IInterfaceObjetBase {
 public:
  // The object itself, with one reference taken.
  IObjetBase* vpiGetObjetBase() override {
    vAddRef();
    return this;
  }
  // The object's family (0: none).
  virtual int veGetFamille() { return 0; }
  virtual IObjetAPCodeOBJ* vpiGetIObjetAPCodeOBJ() { return nullptr; }
  virtual IObjetAPCodePage* vpiGetIObjetAPCodePage() { return nullptr; }
  virtual IObjetAPCodeETA* vpiGetIObjetAPCodeETA() { return nullptr; }
  virtual IObjetAPCodeGRF* vpiGetIObjetAPCodeGRF() { return nullptr; }
  // The component-object face, one reference for the caller; null.
  virtual IObjetComposante* vpiGetIObjetComposante() { return nullptr; }
  virtual IObjetEnumerateurSimple* vpiGetIObjetEnumerateurSimple() { return nullptr; }
  virtual IObjetEnumerateurDouble* vpiGetIObjetEnumerateurDouble() { return nullptr; }
  virtual IObjetEnumerateurDoubleID* vpiGetIObjetEnumerateurDoubleID() { return nullptr; }
  virtual IObjetCollection* vpiGetIObjetCollection() { return nullptr; }
  virtual IObjetTableau* vpiGetIObjetTableau() { return nullptr; }
  virtual IObjetSousElement* vpiGetIObjetSousElement() { return nullptr; }
  virtual IObjetExtracteur* vpiGetIObjetExtracteur() { return nullptr; }
  virtual IObjetSource* vpiGetIObjetSource() { return nullptr; }
  virtual IObjetCible* vpiGetIObjetCible() { return nullptr; }
  virtual CGeneriqueObjet* vpclGetCGeneriqueObjet() { return nullptr; }
  virtual IObjetCollectionCle* vpiGetIObjetCollectionCle() { return nullptr; }
  virtual IObjetTableauCle* vpiGetIObjetTableauCle() { return nullptr; }
  virtual CObjetClasse* vpclGetCObjetClasse() { return nullptr; }
  virtual int vnGetVersionIObjetBase() { return 25; }
  virtual bool vbEgaliteObjet(IObjetBase* /*piAutre*/) { return false; }
  virtual IObjetValeur* vpiGetIObjetValeur() { return nullptr; }
  virtual CObjetStructureDynamique* vpclGetCObjetStructureDynamique() { return nullptr; }
  virtual CObjetDotNet* vpclGetCObjetDotNet() { return nullptr; }
  virtual int vnGetTypeAccesseur() { return 0; }
  virtual IObjetAttribut* vpiGetIObjetAttribut() { return nullptr; }
  virtual IRendezVousDino* vpiGetIRendezVousDino() { return nullptr; }
  virtual IPeriodiciteDino* vpiGetIPeriodiciteDino() { return nullptr; }
  virtual IKLCertificat* vpiGetIKLCertificat() { return nullptr; }
  virtual IPlanningRessources* vpiGetIPlanningRessources() { return nullptr; }
  // The object's type definition, one reference for the caller (given
  // back with its vReleaseType); null.
  virtual ICDefinitionType* vpiGetICDefinitionType() { return nullptr; }
  virtual ICDescriptionElement* vpiGetICDescriptionElement() { return nullptr; }
  virtual IAutomDriver* vpiGetIAutomDriver() { return nullptr; }
  virtual IKLTableau* vpiGetIKLTableau() { return nullptr; }
  virtual IGeoPosition* vpiGetIGeoPosition() { return nullptr; }
  virtual IImageKL* vpiGetIImageKL() { return nullptr; }
  virtual IObjetDictionnaire* vpiGetIObjetDictionnaire() { return nullptr; }
  virtual void* Methode_1_IObjetBase_OBSOLETE() { return nullptr; }
  virtual void* Methode_2_IObjetBase_OBSOLETE() { return nullptr; }
  virtual CObjetWinRT* vpclGetCObjetWinRT() { return nullptr; }
  virtual ITcdPosition* vpiGetITcdPosition() { return nullptr; }
  virtual IDinoOrgaElement* vpiGetIDinoOrgaElement() { return nullptr; }
  virtual ITacheGanttDino* vpiGetITacheGanttDino() { return nullptr; }
  virtual IAppelMethode* vpiGetIAppelMethode() { return nullptr; }
  virtual IKLRecord* vpiGetIKLRecord() { return nullptr; }
  virtual CKLCommunArray* vpclGetCKLCommunArray() { return nullptr; }
  virtual CObjetAny* vpclGetCObjetAny() { return nullptr; }
  virtual CObjetTableau* vpclGetCObjetTableau() { return nullptr; }
  virtual ILienGanttDino* vpiGetILienGanttDino() { return nullptr; }
  virtual CDinoTabValeursCellTBLR* vpclGetDinoTabValeursCellTBLR() { return nullptr; }
  virtual CDinoValErreurTBLR* vpclGetCDinoValErreurTBLR() { return nullptr; }
  virtual CDinoMarqueur* vpclCastToDinoMarqueur() { return nullptr; }
  virtual IDinoAdresse* vpiCastToDinoAdresse() { return nullptr; }
  virtual IDocumentXLS* vpiCastToDocumentXLS() { return nullptr; }

 protected:
  ~IObjetBase() = default;
};

}  // namespace vj
