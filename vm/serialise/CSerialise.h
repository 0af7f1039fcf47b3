// CSerialise: a serialiser of values (binary, XML, JSON), as far as the
// instances it walks register with it. Each instance has one holder per
// serialisation: the first registration gives an empty holder that the
// instance then fills; a holder that already designates an instance means
// the instance was written (or read) before and is shared. The serialisers
// come with the serialisation.
//
// Native component objects are written member by member by their class
// (CClasseDINOExec::bFonctionSerialise), through the operations of the
// second block; a serialiser that does not write them keeps the default
// answers (refused).
#pragma once

namespace vj {

class CBaseTypeStructure;
class CClasseDINOExec;
class CManipuleInstance;
class CObjetAssociatif;
class CObjetTableau;
class CObjetConteneur;
class IObjetDINO;
struct STElementDINO;

class CSerialise {
 public:
  // Kinds of instances read back.
  static constexpr int kGENRE_STRUCTURE = 12;
  static constexpr int kGENRE_CLASSE = 21;
  // The format of a serialiser.
  enum eFORMAT : int { FORMAT_BINAIRE = 0, FORMAT_XML = 1, FORMAT_JSON = 2, FORMAT_DUMP = 3 };

  // The holder of an instance (or structure memory) being written; null on
  // failure.
  virtual CManipuleInstance* pclSerialiseInstance(const void* pInstance, CBaseTypeStructure* pclClasse,
                                                  int nOptions) = 0;
  // The holder of the next instance read (its number in the stream, its
  // kind, its class); null on failure.
  virtual CManipuleInstance* pclDeserialiseInstance(int nNumero, int nGenre, CBaseTypeStructure* pclClasse) = 0;

  // ---- native component objects
  virtual int veFormat() const { return FORMAT_BINAIRE; }
  // Runs the object's own serialisation: 0 done, 1 to be written member by
  // member, 2 failed.
  virtual int veSerialiseSpecifique(IObjetDINO* /*pObjet*/, int /*nMode*/) { return 1; }
  // Writing: the class, then its members (a cookie for the end), each
  // property, the end of the properties, each accessor, the end of the
  // members, the end of the class. False stops the writing.
  virtual bool vbDebutClasseDINO(CClasseDINOExec& /*clClasse*/, IObjetDINO* /*pObjet*/) { return false; }
  virtual bool vbDebutMembresDINO(void*& /*pCookie*/) { return false; }
  virtual bool vbEcritProprieteDINO(const STElementDINO& /*clElement*/, IObjetDINO* /*pObjet*/) { return false; }
  virtual void vFinProprietesDINO() {}
  virtual bool vbEcritAccesseurDINO(const STElementDINO& /*clElement*/, IObjetDINO* /*pObjet*/) { return false; }
  virtual void vFinMembresDINO(void* /*pCookie*/, int /*nMode*/) {}
  virtual void vFinClasseDINO() {}
  // Reading: the class (a cookie for the end), its members, each property
  // and accessor, the end. False stops the reading.
  virtual bool vbDebutLectureClasseDINO(CClasseDINOExec& /*clClasse*/, IObjetDINO* /*pObjet*/, void*& /*pCookie*/) {
    return false;
  }
  virtual bool vbDebutLectureMembresDINO() { return false; }
  virtual bool vbLitProprieteDINO(const STElementDINO& /*clElement*/, IObjetDINO* /*pObjet*/) { return false; }
  virtual bool vbLitAccesseurDINO(const STElementDINO& /*clElement*/, IObjetDINO* /*pObjet*/) { return false; }
  virtual void vFinLectureClasseDINO(void* /*pCookie*/) {}

  // ---- queues, stacks, lists and associative arrays: the serialiser's
  // writer and reader of each, which walk the elements through the value's
  // own operations (CObjetConteneur::vbSerialiseElement, the associative
  // array's walk). False: failed (or not written by this serialiser).
  virtual bool vbSerialiseConteneur(CObjetConteneur* /*pclConteneur*/, int /*nFlags*/) { return false; }
  virtual bool vbDeserialiseConteneur(CObjetConteneur* /*pclConteneur*/) { return false; }
  virtual bool vbSerialiseTableauAssociatif(CObjetAssociatif* /*pclTableau*/, int /*nFlags*/) { return false; }
  // Arrays: the array, its element storage and the option / the array to
  // refill.
  virtual bool vbSerialiseTableau(CObjetTableau* /*pclTableau*/, unsigned char* /*pbyStockage*/, int /*nOption*/) {
    return false;
  }
  virtual bool vbDeserialiseTableau(CObjetTableau* /*pclTableau*/) { return false; }
  virtual bool vbDeserialiseTableauAssociatif(CObjetAssociatif* /*pclTableau*/) { return false; }

 protected:
  ~CSerialise() = default;
};

}  // namespace vj
