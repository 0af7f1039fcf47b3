package talmor.vjjava.tests;

import java.io.File;
import java.nio.file.Files;
import java.nio.file.Path;
import java.util.ArrayList;
import java.util.List;
import java.util.concurrent.CyclicBarrier;
import java.util.concurrent.atomic.AtomicBoolean;
import java.util.concurrent.atomic.AtomicLong;
import talmor.vjjava.database.qb.VJQB;
import talmor.vjjava.database.qb.VJQB_Exception;

/**
 * Drives the bridge as a Java program does, on the build's libraries:
 * "normal DIR" with the run-time in DIR/bin and the analysis DIR/vjtest.vjd;
 * "refus DIR" with an engine that refuses the bridge in DIR/refus.
 * Prints each failed check and exits with 1 when one failed.
 */
public final class TestPont {
  private static final int ERREUR_HANDLE = 110015;
  private static final int INFO_ERREUR = 1081;
  private static final int ERREUR_COURANTE = 2000;
  private static final int LECTURE_ECRITURE = 3;
  private static int echecs = 0;

  private static void verifie(boolean b, String quoi) {
    if (!b) {
      echecs++;
      System.out.println("FAILED: " + quoi);
    }
  }

  private static boolean vmCharge() throws Exception {
    return Files.readString(Path.of("/proc/self/maps")).contains("vj210vm.dylib");
  }

  // A native that throws gives a VJQB_Exception of that code.
  private static void verifieLeve(Runnable r, int code, String quoi) {
    try {
      r.run();
      verifie(false, quoi + ": no exception");
    } catch (VJQB_Exception e) {
      verifie(e.getCode() == code, quoi + ": code " + e.getCode());
    }
  }

  private static void avantChargement() {
    verifie(VJQB.jniQBContext() == 0, "a context before the load");
    verifie(VJQB.jniIsErreurFatale(0), "fatal before the load");
    verifie(VJQB.jniHErreur(1, 0) == 0, "an error number before the load");
    verifie(VJQB.jniHErreurInfo(1, INFO_ERREUR) == null, "an error text before the load");
    verifie(!VJQB.jniHErreurBlocage(1), "a lock flag before the load");
    verifie(VJQB.jniMessageErreur().isEmpty(), "a last error before the load");
    VJQB.jniFreeQBContext(0);
  }

  // Two threads load the engine at once: both succeed.
  private static void chargeADeux(String pont) throws Exception {
    CyclicBarrier barriere = new CyclicBarrier(2);
    AtomicBoolean[] ok = {new AtomicBoolean(), new AtomicBoolean()};
    List<Thread> threads = new ArrayList<>();
    for (int i = 0; i < 2; i++) {
      final int n = i;
      Thread t = new Thread(() -> {
        try {
          barriere.await();
          ok[n].set(VJQB.jniLoadQB(pont));
        } catch (Exception e) {
          throw new RuntimeException(e);
        }
      });
      threads.add(t);
      t.start();
    }
    for (Thread t : threads) t.join();
    verifie(ok[0].get() && ok[1].get(), "two first loads at once: " + VJQB.jniMessageErreur());
    // One start: neither found the machine half started by the other.
    verifie(VJQB.jniMessageErreur().isEmpty(), "two first loads left an error: " + VJQB.jniMessageErreur());
    verifie(VJQB.jniLoadQB(pont), "a second load");
  }

  private static void contextesSurFichiers(String dossier) throws Exception {
    String analyse = Path.of(dossier, "vjtest.vjd").toString();
    Path donnees = Files.createTempDirectory("vjjava");
    try {
      long ancien = VJQB.jniQBContext();
      verifie(ancien != 0, "a context: " + VJQB.jniMessageErreur());
      VJQB.jniSetCreationAutoFichierDonnees();
      long nouveau = VJQB.jniQBContext();
      verifie(nouveau != 0 && nouveau != ancien, "a second context");
      for (long c : new long[] {ancien, nouveau}) {
        verifie(VJQB.jniHOuvreAnalyse(c, analyse, "", null, null, null), "the analysis opens: " + VJQB.jniHErreurInfo(c, INFO_ERREUR));
        verifie(VJQB.jniHChangeRepTous(c, donnees.toString()), "the data directory");
      }
      verifie(!VJQB.jniHOuvreTous(ancien, "", LECTURE_ECRITURE), "the older context opens a missing file");
      verifie(VJQB.jniHErreur(ancien, ERREUR_COURANTE) != 0, "the older context's error number");
      String texte = VJQB.jniHErreurInfo(ancien, INFO_ERREUR);
      verifie(texte != null && !texte.isEmpty() && !texte.startsWith("<Echec"), "the older context's error text: " + texte);
      verifie(!VJQB.jniIsErreurFatale(ancien), "a missing file is not fatal");
      verifie("<Echec de la lecture de l'erreur dans QB>".equals(VJQB.jniHErreurInfo(ancien, 99999)),
          "an information the engine cannot give");
      verifie(VJQB.jniHOuvreTous(nouveau, "", LECTURE_ECRITURE), "the new context creates the file: " + VJQB.jniHErreurInfo(nouveau, INFO_ERREUR));
      verifie(new File(donnees.toFile(), "client.fic").exists(), "the data file made");
      verifie(VJQB.jniHErreur(nouveau, ERREUR_COURANTE) == 0, "no error after the creation");
      verifie(VJQB.jniHFermeTous(nouveau), "every file closed");

      // A copy serves another thread.
      long copie = VJQB.jniQBCopieContext(nouveau);
      verifie(copie != 0, "a copy: " + VJQB.jniMessageErreur());
      AtomicLong erreur = new AtomicLong(-1);
      Thread t = new Thread(() -> erreur.set(VJQB.jniHErreur(copie, ERREUR_COURANTE)));
      t.start();
      t.join();
      verifie(erreur.get() == 0, "the copy on another thread");
      VJQB.jniFreeQBContext(copie);

      // Bad handles: a freed one, one freed twice, a made-up one.
      VJQB.jniFreeQBContext(copie);
      verifie(VJQB.jniMessageErreur().contains(Long.toString(copie)), "a context freed twice: " + VJQB.jniMessageErreur());
      verifie(VJQB.jniHErreur(copie, ERREUR_COURANTE) == 0, "a freed context's error number");
      verifie(VJQB.jniIsErreurFatale(copie), "a freed context is fatal");
      long invente = 0x5EED_1234_5678L;
      verifie(VJQB.jniHErreurInfo(invente, INFO_ERREUR) == null, "a made-up context's error text");
      verifie(!VJQB.jniHErreurDoublon(invente), "a made-up context's flag");
      verifie(VJQB.jniMessageErreur().contains(Long.toString(invente)), "a made-up context's error");
      verifieLeve(() -> VJQB.jniHErreurBlocage(invente), ERREUR_HANDLE, "a throwing native on a made-up context");
      verifieLeve(() -> VJQB.jniHErreurIntegrite(0), ERREUR_HANDLE, "a throwing native on context 0");
      verifie(!VJQB.jniHErreurMotDePasse(nouveau), "no password error");

      VJQB.jniFreeQBContext(ancien);
      VJQB.jniFreeQBContext(nouveau);
    } finally {
      for (File f : donnees.toFile().listFiles()) f.delete();
      Files.delete(donnees);
    }
  }

  private static void normal(String dossier) throws Exception {
    String pont = dossier + "/bin/vj210jav.dylib";
    System.load(pont);
    avantChargement();
    chargeADeux(pont);
    verifie(vmCharge(), "the machine loaded");
    VJQB.jniSetInfoApplication("PontJava");
    VJQB.jniSetAlphabet(0);
    contextesSurFichiers(dossier);

    // After the end, the next load starts the run-time again.
    VJQB.jniUnLoadQB();
    verifie(VJQB.jniQBContext() == 0, "a context after the end");
    verifie(VJQB.jniLoadQB(pont), "a load after the end: " + VJQB.jniMessageErreur());
    long c = VJQB.jniQBContext();
    verifie(c != 0, "a context after the new start");
    VJQB.jniFreeQBContext(c);
    VJQB.jniUnLoadQB();
  }

  private static void refus(String dossier) throws Exception {
    String pont = dossier + "/refus/vj210jav.dylib";
    System.load(pont);
    verifie(!VJQB.jniLoadQB(pont), "an engine that refuses the bridge");
    verifie(VJQB.jniQBContext() == 0, "a context of a refused bridge");
    verifie(!vmCharge(), "the machine left loaded");
    verifie(!VJQB.jniLoadQB(pont), "a second try");
  }

  public static void main(String[] args) throws Exception {
    if (args.length != 2) throw new IllegalArgumentException("usage: TestPont normal|refus DIR");
    if (args[0].equals("refus")) {
      refus(args[1]);
    } else {
      normal(args[1]);
    }
    System.out.println(echecs == 0 ? "passed" : echecs + " checks failed");
    System.exit(echecs == 0 ? 0 : 1);
  }
}
