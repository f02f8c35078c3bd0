// Earlier reports added for the sessions the station has forgotten: what a report file must be, the one
// rule of the same session, conflicts, and a year that holds every session once, its months adding up,
// with the note that says when the period begins before the oldest session held.
import { beforeEach, describe, expect, it, vi } from 'vitest'
import { nextTick, watch } from 'vue'
import { lireRapportPrecedent } from '../src/formats/rapportsPrecedents.js'
import { entreesFusionnees, sessionEnConflit, sessionsTenues } from '../src/sessions/fusion.js'
import { modeleSessions, secondeLimite } from '../src/sessions/sessions.js'
import { faitsMemoire, plusAncienneSession } from '../src/sessions/memoire.js'
import { texteFichierReglages, reglagesVides } from '../src/formats/reglages.js'
import {
  ADRESSE,
  historiqueBorne,
  nomRapport,
  numeroJour,
  rapportMensuel,
} from './support/annee.js'
import { SESSIONS_MAX_AJOUT, SESSIONS_MAX_RAPPORT } from '../src/formats/limites.js'

// The window's open dialog answers what the test puts here; the other commands never answer.
let fichiersChoisis = null
vi.mock('../src/pont/bridge.js', () => ({
  invoke: (nom) =>
    nom === 'plugin:rapports|ouvrir' ? Promise.resolve(fichiersChoisis) : new Promise(() => {}),
  texteErreur: (e) => String(e),
  suivreAvancee: () => () => {},
}))

const { changerDHistorique, changerDeBorne, etat } = await import('../src/etat.js')
const { memoire, noteMemoireEcran, noteMemoirePapier, sessions, sessionsAffichees, sousTotaux } =
  await import('../src/bilan/etatDerive.js')
const { sessionsRapport, totalKwh } = await import('../src/bilan/etatDerive.js')
const { ajouterRapports, retirerRapport } = await import('../src/reglages/actionsRapports.js')
const { basculerExclusion } = await import('../src/tableau/actionsTableau.js')
const { texteKwh } = await import('../src/bilan/rapport.js')

const MAINTENANT = new Date(Date.UTC(2026, 0, 20, 12))
const JANVIER = rapportMensuel('2025-01')
const FEVRIER = rapportMensuel('2025-02', { ecartes: ['2025-02-14'] })

/** The same report with one change made by `modifier`. */
function rapportAvec(texte, modifier) {
  const d = JSON.parse(texte)
  modifier(d)
  return JSON.stringify(d)
}

/** A report of the first version: no place nor source; left-out sessions without their energy. */
function premiereVersion(texte) {
  return rapportAvec(texte, (d) => {
    d.version = 1
    delete d.memoire
    for (const s of [...d.sessions, ...d.sessionsEcartees]) {
      delete s.rang
      delete s.source
    }
    for (const s of d.sessionsEcartees) {
      for (const cle of ['jourClasse', 'minutes', 'energie']) delete s[cle]
    }
  })
}

const ENDOMMAGE = (detail) => `le rapport est endommagé (${detail}).`

/** The report with `nombre` counted sessions, copies of its first, beside its left-out ones. */
const avecSessions = (texte, nombre) =>
  rapportAvec(texte, (d) => (d.sessions = Array.from({ length: nombre }, () => d.sessions[0])))

describe('an earlier report read for its sessions', () => {
  it('gives the sessions of a report of this station, counted and left out, in its own order', () => {
    const { ok: rapport } = lireRapportPrecedent(FEVRIER, ADRESSE)
    expect(rapport.version).toBe(2)
    expect(rapport.edition).toBe('2025-03-01')
    expect(rapport.sessions).toHaveLength(28)
    expect(rapport.sessions.map((s) => s.rang)).toEqual([...Array(28).keys()])
    expect(rapport.sessions.filter((s) => s.ecartee).map((s) => s.debut.slice(0, 10))).toEqual([
      '2025-02-14',
    ])
    expect(rapport.nonReprises).toBe(0)
    // The station's address as the picker shows it, whatever the case of its letters.
    expect(lireRapportPrecedent(FEVRIER, ADRESSE.toLowerCase()).ok).toBeDefined()
  })

  it('gives the counted sessions of a report of the first version, not its left-out ones', () => {
    const { ok: rapport } = lireRapportPrecedent(premiereVersion(FEVRIER), ADRESSE)
    expect([rapport.version, rapport.sessions.length, rapport.nonReprises]).toEqual([1, 27, 1])
    expect(rapport.sessions.every((s) => !s.ecartee)).toBe(true)
  })

  // prettier-ignore
  it.each([
    ['another station', rapportMensuel('2025-01', { adresse: '0A:1B:2C:3D:4E:60', nom: 'ZARO-Garage' }),
      "c'est le rapport d'une autre borne (ZARO-Garage, 0A:1B:2C:3D:4E:60), pas de celle qui est connectée."],
    // The name is quoted only when it is a text: an object there once made the batch's reading throw.
    ['another station whose name is an object', rapportAvec(rapportMensuel('2025-01', { adresse: '0A:1B:2C:3D:4E:60' }), (d) => (d.borne.nom = { toString: 1 })),
      "c'est le rapport d'une autre borne (0A:1B:2C:3D:4E:60), pas de celle qui est connectée."],
    ['another station whose name is a list', rapportAvec(rapportMensuel('2025-01', { adresse: '0A:1B:2C:3D:4E:60' }), (d) => (d.borne.nom = ['Garage'])),
      "c'est le rapport d'une autre borne (0A:1B:2C:3D:4E:60), pas de celle qui est connectée."],
    ['a station address that is an object', rapportAvec(JANVIER, (d) => (d.borne.adresse = { toUpperCase: 1 })), ENDOMMAGE('borne illisible')],
    ['a settings file', texteFichierReglages(reglagesVides()), "ce n'est pas un rapport de l'Éditeur de rapport."],
    ['a JSON list', '[]', "ce n'est pas un rapport de l'Éditeur de rapport."],
    ['text that is not JSON', 'N°;Date de début', "ce n'est pas un texte JSON lisible."],
    ['a later version', rapportAvec(JANVIER, (d) => (d.version = 3)),
      "il est à la version 3 du format, que cette application ne lit pas (elle lit les versions 1 et 2)."],
    ['a version as text', rapportAvec(JANVIER, (d) => (d.version = '2')), 'la version de son format manque ou est illisible.'],
    ['no station', rapportAvec(JANVIER, (d) => delete d.borne), ENDOMMAGE('borne illisible')],
    ['no edition day', rapportAvec(JANVIER, (d) => (d.edition = '2025-02-30')), ENDOMMAGE("date d'édition illisible")],
    ['no sessions', rapportAvec(JANVIER, (d) => delete d.sessions), ENDOMMAGE('liste des sessions illisible')],
    ['an energy as a number', rapportAvec(JANVIER, (d) => (d.sessions[2].energie = 12.5)), ENDOMMAGE('session 3 illisible')],
    ['an energy with a comma', rapportAvec(JANVIER, (d) => (d.sessions[0].energie = '12,5')), ENDOMMAGE('session 1 illisible')],
    ['a start that is no text', rapportAvec(JANVIER, (d) => (d.sessions[4].debut = '2025-01-05')), ENDOMMAGE('session 5 illisible')],
    ['a date text far too long', rapportAvec(JANVIER, (d) => (d.sessions[0].fin.texte = 'x'.repeat(65))), ENDOMMAGE('session 1 illisible')],
    ['a month that is none', rapportAvec(JANVIER, (d) => (d.sessions[0].mois = '2025-13')), ENDOMMAGE('session 1 illisible')],
    ['no place of a session', rapportAvec(JANVIER, (d) => delete d.sessions[0].rang), ENDOMMAGE('session 1 illisible')],
    ['a left-out session without its energy', rapportAvec(FEVRIER, (d) => delete d.sessionsEcartees[0].energie), ENDOMMAGE('session exclue 1 illisible')],
    ['more sessions than a report carries', avecSessions(FEVRIER, SESSIONS_MAX_RAPPORT),
      `il porte ${(SESSIONS_MAX_RAPPORT + 1).toLocaleString('fr-FR')} sessions, or un rapport en porte au plus ${SESSIONS_MAX_RAPPORT.toLocaleString('fr-FR')}.`],
  ])('refuses %s', (_, texte, erreur) => {
    expect(lireRapportPrecedent(texte, ADRESSE)).toEqual({ erreur })
  })
})

describe('the one rule of the same session', () => {
  const LIMITE = secondeLimite(MAINTENANT)
  const borne = [
    { index: 0, debut: '2025-05-01 17:00:00', fin: '2025-05-01 18:00:00', energie: 7.4 },
    { index: 1, debut: '2000-01-01 00:03:00', fin: '2025-05-02 10:00:00', energie: 2.5 },
    // A start the station's seven-bit year put in 2127: it dates nothing.
    { index: 2, debut: '2127-03-01 10:00:00', fin: '2127-03-01 11:00:00', energie: 3 },
  ]
  const rapport = (id, ...sessions) => ({
    id,
    fichier: `r${id}.pdf`,
    edition: '2025-06-01',
    sessions: sessions.map(([debut, fin, energie]) => ({
      index: 9,
      debut,
      fin,
      energie,
      mois: '2025-05',
    })),
  })
  const conflit = (tenues, sessions) => {
    const c = sessionEnConflit(tenues, sessions, LIMITE)
    return c && [c.session.debut, c.dansLeRapport]
  }
  const liste = (station, rapports) =>
    modeleSessions(entreesFusionnees(station, rapports, LIMITE), MAINTENANT)

  // prettier-ignore
  it.each([
    // a report's sessions → conflict with what is held ([its start, within the report]), those added
    ['the same session: shown once, the station\'s copy', [['2025-05-01 17:00:00', '2025-05-01 18:00:00', '7.40']], null, 0],
    ['the same dated start and energy with another end: the same session', [['2025-05-01 17:00:00', '2025-05-01 18:30:00', '7.4']], null, 0],
    ['another energy at a start the station dated', [['2025-05-01 17:00:00', '2025-05-01 18:00:00', '7.41']], ['2025-05-01 17:00:00', false], 0],
    // Starts that date nothing are never merged by their start: only the station's same record (start,
    // end and energy), read again from a report, is the same session.
    ['the station\'s wrong-clock record read again: once', [['2000-01-01 00:03:00', '2025-05-02 10:00:00', '2.50']], null, 0],
    ['the station\'s record at a start in 2127 read again: once', [['2127-03-01 10:00:00', '2127-03-01 11:00:00', '3']], null, 0],
    ['a wrong-clock start the station holds with another end: both kept', [['2000-01-01 00:03:00', '2025-05-02 10:30:00', '2.5']], null, 1],
    ['a wrong-clock start the station holds with another energy: both kept', [['2000-01-01 00:03:00', '2025-05-02 10:00:00', '2.6']], null, 1],
    ['the station\'s wrong-clock record twice in the report: the second kept', [['2000-01-01 00:03:00', '2025-05-02 10:00:00', '2.5'], ['2000-01-01 00:03:00', '2025-05-02 10:00:00', '2.5']], null, 1],
    ['another session at an unreadable start', [['invalide([00, 3C])', '2025-05-03 09:00:00', '4']], null, 1],
    ['a session the station has forgotten', [['2025-04-30 17:00:00', '2025-04-30 18:00:00', '9']], null, 1],
    // Within one report, as between reports.
    ['one report holding a session twice: once', [['2025-04-30 17:00:00', '2025-04-30 18:00:00', '9'], ['2025-04-30 17:00:00', '2025-04-30 18:00:00', '9.0']], null, 1],
    ['one report giving one dated start two energies', [['2025-04-30 17:00:00', '2025-04-30 18:00:00', '9'], ['2025-04-30 17:00:00', '2025-04-30 18:00:00', '9.5']], ['2025-04-30 17:00:00', true], 0],
    ['one report holding a wrong-clock session twice: both', [['2000-01-01 00:09:00', '2000-01-01 01:00:00', '5'], ['2000-01-01 00:09:00', '2000-01-01 01:00:00', '5']], null, 2],
  ])('%s', (_, sessions, attendu, venues) => {
    const r = rapport(1, ...sessions)
    expect(conflit(sessionsTenues(borne, [], LIMITE), r.sessions)).toEqual(attendu)
    if (attendu) return
    const l = liste(borne, [r])
    expect(l.filter((s) => s.source).length).toBe(venues)
    expect(l.filter((s) => !s.source).length).toBe(3)
  })

  it("counts the station's own copies of a dated session once, keeps what else it holds", () => {
    const station = [
      ...borne,
      // The same session written again under another index, and one dated start with two energies.
      { index: 7, debut: '2025-05-01 17:00:00', fin: '2025-05-01 18:00:00', energie: 7.4 },
      { index: 5, debut: '2025-05-03 08:00:00', fin: '2025-05-03 09:00:00', energie: 1 },
      { index: 6, debut: '2025-05-03 08:00:00', fin: '2025-05-03 09:00:00', energie: 2 },
      // The same wrong-clock entry twice: nothing tells it is one session.
      { index: 8, debut: '2000-01-01 00:03:00', fin: '2025-05-02 10:00:00', energie: 2.5 },
    ]
    expect(liste(station, []).map((s) => s.index)).toEqual([0, 1, 2, 5, 6, 8])
    // Either of the station's two energies is a session it holds; a third is a conflict.
    const tenues = sessionsTenues(station, [], LIMITE)
    for (const energie of ['1', '2.0']) {
      expect(conflit(tenues, rapport(1, ['2025-05-03 08:00:00', '', energie]).sessions)).toBeNull()
    }
    expect(conflit(tenues, rapport(1, ['2025-05-03 08:00:00', '', '3']).sessions)).toEqual([
      '2025-05-03 08:00:00',
      false,
    ])
  })

  it('checks a report against the reports added before it, and shows a session of two reports once', () => {
    const avril = ['2025-04-30 17:00:00', '2025-04-30 18:00:00', '9']
    const r1 = rapport(1, avril)
    expect(
      conflit(sessionsTenues(borne, [r1], LIMITE), [
        { debut: avril[0], fin: avril[1], energie: '9.5' },
      ]),
    ).toEqual([avril[0], false])
    const l = liste(borne.slice(0, 2), [r1, rapport(2, avril)])
    // The report's session first (its day is the oldest), then the station's in its order.
    expect(l.map((s) => [s.debutTexte, s.source?.id ?? null, s.cle])).toEqual([
      ['2025-04-30 17:00:00', 1, 0],
      ['2025-05-01 17:00:00', null, 1],
      ['2000-01-01 00:03:00', null, 2],
    ])
    expect(l[0].textes.source).toBe("d'après le rapport du 1 juin 2025")
    expect(l[1].textes.source).toBe('')
  })

  // prettier-ignore
  it.each([
    // copies of one wrong-clock record held by the station, a first report and a second → rows shown
    [0, 1, 1, 1],
    [0, 2, 1, 2],
    [0, 1, 2, 2],
    [1, 1, 1, 1],
    [2, 1, 0, 2],
    [1, 0, 3, 3],
  ])('a wrong-clock record held %i times by the station, %i and %i by two reports: %i rows', (station, a, b, lignes) => {
    const record = ['2000-01-01 00:09:00', '2000-01-01 01:00:00', '5']
    const copies = (n) => Array.from({ length: n }, () => record)
    const entrees = copies(station).map(([debut, fin, energie], index) => ({ index, debut, fin, energie: Number(energie) }))
    const l = liste(entrees, [rapport(1, ...copies(a)), rapport(2, ...copies(b))])
    expect(l.length).toBe(lignes)
    // The station's copies first, then those of the report added first.
    expect(l.filter((s) => !s.source).length).toBe(station)
    expect(l.filter((s) => s.source?.id === 1).length).toBe(Math.max(0, a - station))
  })

  it("files a report's undated session by the session before it in that report, never the station's", () => {
    const r = rapport(
      1,
      ['2025-03-30 17:00:00', '2025-03-30 18:00:00', '5'],
      ['2000-01-01 00:00:00', '2000-01-01 01:00:00', '3'],
    )
    // The station's first entry is undated too: it takes the current month, as it always did.
    const station = [
      { index: 0, debut: '2000-01-02 00:00:00', fin: '2000-01-02 01:00:00', energie: 1 },
    ]
    expect(liste(station, [r]).map((s) => [s.source ? 'rapport' : 'borne', s.moisLogique])).toEqual(
      [
        ['rapport', '2025-03'],
        ['rapport', '2025-03'],
        ['borne', '2026-01'],
      ],
    )
  })
})

describe('what the station has forgotten', () => {
  // prettier-ignore
  it.each([
    // filter, oldest held, station's total → the period begins before the oldest session held
    [{ modeFiltre: 'annee', annee: '2025' }, '2025-05-01', 255, true],
    [{ modeFiltre: 'annee', annee: '2025' }, '2025-01-01', 255, false],
    [{ modeFiltre: 'mois', moisSelectionne: '2025-04' }, '2025-05-01', 255, true],
    [{ modeFiltre: 'mois', moisSelectionne: '2025-05' }, '2025-05-01', 255, false],
    [{ modeFiltre: 'mois', moisSelectionne: '2025-05' }, '2025-05-02', 40, true],
    [{ modeFiltre: 'periode', du: '2025-04-30', au: '2025-05-31' }, '2025-05-01', 255, true],
    [{ modeFiltre: 'periode', du: '2025-05-01', au: '2025-05-31' }, '2025-05-01', 255, false],
    [{ modeFiltre: 'periode', du: '2025-05-31', au: '2025-05-01' }, '2025-05-01', 255, false],
    // "Tous" has no beginning of its own: only a full station has surely forgotten some.
    [{ modeFiltre: 'tout' }, '2025-05-01', 255, true],
    [{ modeFiltre: 'tout' }, '2025-05-01', 254, false],
    [{ modeFiltre: 'tout' }, '2025-05-01', null, false],
    [{ modeFiltre: 'annee', annee: '2025' }, null, 255, false],
  ])('%j, oldest %s, %s held → %s', (filtre, plusAncienne, total, avant) => {
    const faits = faitsMemoire(plusAncienne, total, filtre)
    expect(faits.periodeAvantPlusAncienne).toBe(avant)
    expect(faits.bornePleine).toBe(total === 255)
  })

  it('takes the oldest start dated from 2025 among the sessions held, not a wrong clock', () => {
    const liste = modeleSessions(
      [
        { index: 0, debut: '2000-01-01 00:03:00', fin: '2025-03-02 10:00:00', energie: 1 },
        { index: 1, debut: '2025-03-05 17:00:00', fin: '2025-03-05 18:00:00', energie: 1 },
        { index: 2, debut: '2025-02-31 23:00:00', fin: '2025-03-04 01:00:00', energie: 1 },
      ],
      MAINTENANT,
    )
    // The station's 31 February is 3 March.
    expect(plusAncienneSession(liste)).toBe('2025-03-03')
  })
})

describe('a year that holds every session', () => {
  const rapports = ['2025-01', '2025-02', '2025-03', '2025-04'].map((mois) => ({
    nom: nomRapport(mois),
    texte: rapportMensuel(mois, mois === '2025-02' ? { ecartes: ['2025-02-14'] } : {}),
  }))
  const progression = []
  watch(
    () => etat.lectureRapports,
    (l) => {
      if (l) progression.push(`${l.lus}/${l.total}`)
    },
    { flush: 'sync' },
  )

  async function ajouter(fichiers) {
    fichiersChoisis = fichiers
    progression.length = 0
    await ajouterRapports()
    await nextTick()
  }

  const annee2025 = () => Object.assign(etat, { modeFiltre: 'annee', anneeSelectionnee: '2025' })

  beforeEach(async () => {
    changerDHistorique(historiqueBorne())
    changerDeBorne({ id: ADRESSE, nom: 'Garage' })
    Object.assign(etat, {
      lectureHistoriqueEnCours: false,
      saisiePrix: '0,25',
      modeFiltre: 'mois',
      moisSelectionne: '',
      messageErreur: '',
    })
    etat.exclues = new Set()
    await nextTick()
  })

  it('lists each of the 365 sessions of 2025 once, the months adding up, the forgotten ones marked', async () => {
    annee2025()
    // The station alone: the year begins before its oldest session; it is full.
    expect(sessionsAffichees.value).toHaveLength(245)
    expect(memoire.value).toEqual({
      plusAncienneSession: '2025-05-01',
      totalBorne: 255,
      bornePleine: true,
      periodeAvantPlusAncienne: true,
    })
    expect(noteMemoirePapier.value).toBe(
      "La plus ancienne session connue date du 1 mai 2025 : la borne garde au plus 255 sessions et sa mémoire est pleine ; les sessions antérieures n'apparaissent que si elles viennent d'un rapport précédent.",
    )
    expect(noteMemoireEcran.value).toBe(
      "La plus ancienne session connue date du 1 mai 2025 : la borne garde au plus 255 sessions et sa mémoire est pleine ; les sessions antérieures n'apparaissent que si elles viennent d'un rapport précédent (« Ajouter des rapports précédents… », dans « Réglages du rapport »).",
    )

    // January's report added twice in one go: the second adds nothing.
    await ajouter([...rapports, { nom: 'copie.pdf', texte: rapports[0].texte }])
    expect(progression).toEqual(['1/5', '2/5', '3/5', '4/5', '5/5'])
    expect(etat.lectureRapports).toBeNull()
    expect(etat.messageRapports).toEqual([
      '4 rapports ajoutés.',
      'Rapport « copie.pdf » refusé : ce rapport est déjà ajouté.',
    ])
    expect(etat.rapportsAjoutes.map((r) => r.fichier)).toEqual(rapports.map((r) => r.nom))

    const liste = sessionsAffichees.value
    expect(liste).toHaveLength(365)
    // Each day once, in order: January to April from the reports, then the station's.
    expect(liste.map((s) => numeroJour(s.jourClasse))).toEqual([...Array(365).keys()])
    expect(new Set(liste.map((s) => s.debutTexte)).size).toBe(365)
    expect(liste.filter((s) => s.source).length).toBe(120)
    expect(
      liste
        .slice(0, 120)
        .every((s) => s.source && s.textes.source.startsWith("d'après le rapport du 1 ")),
    ).toBe(true)
    expect(liste[0].textes.source).toBe("d'après le rapport du 1 février 2025")
    expect(liste.slice(120).every((s) => s.source === null && s.textes.source === '')).toBe(true)

    // The session left out in February's report comes back left out; it can be counted again.
    const ecartee = liste.find((s) => s.jourClasse === '2025-02-14')
    expect([...etat.exclues]).toEqual([ecartee.cle])
    expect(sessionsRapport.value).toHaveLength(364)
    // The months add up to the year: sessions and energy.
    const jours = [31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31]
    expect(sousTotaux.value.map((l) => l.sessions)).toEqual(
      jours.map((j, i) => (i === 1 ? j - 1 : j)),
    )
    const hundredths = (t) => BigInt(t.replace('.', ''))
    expect(sousTotaux.value.reduce((t, l) => t + hundredths(l.kwhTexte), 0n)).toBe(
      hundredths(texteKwh(totalKwh.value)),
    )
    basculerExclusion(ecartee)
    expect(sessionsRapport.value).toHaveLength(365)
    expect(sousTotaux.value[1].sessions).toBe(28)

    // The year no longer begins before the oldest session held; "Tous" still does: the station is full.
    expect(memoire.value.plusAncienneSession).toBe('2025-01-01')
    expect(noteMemoirePapier.value).toBe('')
    etat.modeFiltre = 'tout'
    expect(noteMemoirePapier.value).toContain('date du 1 janvier 2025')
  })

  it('refuses whole, each with its reason, another station, a damaged file, a conflict, and adds the others', async () => {
    const conflit = rapportAvec(rapportMensuel('2025-05'), (d) => (d.sessions[9].energie = '99.99'))
    await ajouter([
      {
        nom: 'autre.pdf',
        texte: rapportMensuel('2025-03', { adresse: '0A:1B:2C:3D:4E:60', nom: 'ZARO' }),
      },
      { nom: 'abîmé.pdf', erreur: 'Fichier illisible : PDF endommagé ou protégé' },
      {
        nom: 'nom objet.json',
        texte: rapportAvec(rapportMensuel('2025-03', { adresse: '0A:1B:2C:3D:4E:60' }), (d) => {
          d.borne.nom = { toString: 1 }
        }),
      },
      { nom: 'énorme.pdf', erreur: 'Fichier trop volumineux (plus de 20 Mio)' },
      { nom: 'mai.pdf', texte: conflit },
      { nom: 'futur.json', texte: rapportAvec(rapports[0].texte, (d) => (d.version = 3)) },
      rapports[3],
    ])
    const refus = [
      "Rapport « autre.pdf » refusé : c'est le rapport d'une autre borne (ZARO, 0A:1B:2C:3D:4E:60), pas de celle qui est connectée.",
      'Rapport « abîmé.pdf » refusé : fichier illisible : PDF endommagé ou protégé.',
      "Rapport « nom objet.json » refusé : c'est le rapport d'une autre borne (0A:1B:2C:3D:4E:60), pas de celle qui est connectée.",
      'Rapport « énorme.pdf » refusé : fichier trop volumineux (plus de 20 Mio).',
      "Rapport « mai.pdf » refusé : sa session du 10 mai 2025 à 18:03 ne concorde pas avec celle qui commence au même moment dans l'historique de la borne ou dans un rapport déjà ajouté (énergie différente) ; aucune de ses sessions n'est ajoutée.",
      'Rapport « futur.json » refusé : il est à la version 3 du format, que cette application ne lit pas (elle lit les versions 1 et 2).',
    ]
    expect(etat.messageRapports).toEqual(['1 rapport ajouté.', ...refus])
    expect(etat.messageErreur).toBe(refus.join(' '))
    // Only April's report came in: nothing of the refused ones.
    expect(etat.rapportsAjoutes.map((r) => r.fichier)).toEqual([nomRapport('2025-04')])
    expect(sessions.value.filter((s) => s.source).map((s) => s.moisLogique)).toEqual(
      Array(30).fill('2025-04'),
    )
    expect(sessions.value).toHaveLength(285)
  })

  it('refuses a report that would take the sessions of the reports added past their bound, and adds the others', async () => {
    const grand = avecSessions(rapports[0].texte, SESSIONS_MAX_AJOUT - 100)
    await ajouter([
      { nom: 'grand.pdf', texte: grand },
      { nom: 'de trop.pdf', texte: avecSessions(rapports[1].texte, 101) },
      rapports[3],
    ])
    expect(etat.messageRapports).toEqual([
      '2 rapports ajoutés.',
      `Rapport « de trop.pdf » refusé : avec lui, les rapports ajoutés porteraient plus de ${SESSIONS_MAX_AJOUT.toLocaleString('fr-FR')} sessions, le plus qu'ils portent ensemble ; retirez-en d'abord.`,
    ])
    expect(etat.rapportsAjoutes.map((r) => r.fichier)).toEqual(['grand.pdf', nomRapport('2025-04')])
  })

  it('counts a session a report holds twice once, and knows a report by what it holds', async () => {
    // January's report with its 10th session written twice, once with its energy as "12.30" for "12.3".
    const double = rapportAvec(JANVIER, (d) => {
      const copie = structuredClone(d.sessions[9])
      copie.energie = `${copie.energie}0`
      d.sessions.splice(10, 0, copie)
    })
    // The same report re-indented and its keys in another order by another program.
    const reindente = JSON.stringify(
      Object.fromEntries(Object.entries(JSON.parse(double)).reverse()),
      null,
      4,
    )
    const deuxEnergies = rapportAvec(rapportMensuel('2025-02'), (d) => {
      const copie = structuredClone(d.sessions[3])
      copie.energie = '99.99'
      d.sessions.push(copie)
    })
    await ajouter([
      { nom: 'double.json', texte: double },
      { nom: 'réindenté.json', texte: reindente },
      { nom: 'deux énergies.json', texte: deuxEnergies },
    ])
    expect(etat.messageRapports).toEqual([
      '1 rapport ajouté.',
      'Rapport « réindenté.json » refusé : ce rapport est déjà ajouté.',
      "Rapport « deux énergies.json » refusé : il donne deux énergies différentes à sa session du 4 février 2025 à 19:58 ; aucune de ses sessions n'est ajoutée.",
    ])
    annee2025()
    expect(sessionsAffichees.value.filter((s) => s.moisLogique === '2025-01')).toHaveLength(31)
    // Re-indented, it is still the report added; a copy of it next time too.
    await ajouter([{ nom: 'encore.json', texte: reindente }])
    expect(etat.messageRapports).toEqual([
      'Rapport « encore.json » refusé : ce rapport est déjà ajouté.',
    ])
  })

  describe('the bounds of what is added', () => {
    it('refuses more files at once than one batch may hold, reading none of them', async () => {
      await ajouter(Array.from({ length: 101 }, (_, i) => ({ nom: `${i}.json`, texte: JANVIER })))
      expect(progression).toEqual([])
      expect(etat.messageRapports).toEqual([
        'Trop de fichiers choisis à la fois : choisissez-en au plus 100.',
      ])
      expect(etat.rapportsAjoutes).toEqual([])
    })
  })

  it('brings back the counted sessions of a report of the first version, and says how many it cannot', async () => {
    await ajouter([{ nom: 'ancien.pdf', texte: premiereVersion(rapports[1].texte) }])
    const [r] = etat.rapportsAjoutes
    expect([r.version, r.sessions.length, r.nonReprises]).toEqual([1, 27, 1])
    expect(etat.exclues.size).toBe(0)
    annee2025()
    expect(sessionsAffichees.value).toHaveLength(245 + 27)
  })

  it('removes a report with its sessions, the other choices kept, and drops them all when the station is left', async () => {
    await ajouter(rapports)
    annee2025()
    const mars = sessionsAffichees.value.find((s) => s.jourClasse === '2025-03-10')
    const juin = sessionsAffichees.value.find((s) => s.jourClasse === '2025-06-10')
    basculerExclusion(mars)
    basculerExclusion(juin)
    retirerRapport(etat.rapportsAjoutes[0])
    await nextTick()
    expect(etat.messageRapports).toEqual([`Rapport ${nomRapport('2025-01')} retiré.`])
    expect(sessionsAffichees.value).toHaveLength(365 - 31)
    // The same sessions stay left out under their new places.
    expect(
      sessionsAffichees.value.filter((s) => etat.exclues.has(s.cle)).map((s) => s.jourClasse),
    ).toEqual(['2025-02-14', '2025-03-10', '2025-06-10'])

    changerDeBorne(null)
    await nextTick()
    expect(etat.rapportsAjoutes).toEqual([])
    expect(sessions.value).toHaveLength(255)
  })

  it('keeps none of the reports when the station is left while they are read', async () => {
    const quitter = watch(
      () => etat.lectureRapports,
      (l) => {
        if (l?.lus === 2) etat.borneConnectee = null
      },
      { flush: 'sync' },
    )
    await ajouter(rapports)
    quitter()
    expect(etat.rapportsAjoutes).toEqual([])
    expect(etat.lectureRapports).toBeNull()
    expect(sessions.value).toHaveLength(255)
  })

  it("waits for the station's history before taking a report", async () => {
    etat.lectureHistoriqueEnCours = true
    await ajouter(rapports)
    expect(etat.rapportsAjoutes).toEqual([])
    expect(etat.messageRapports).toEqual([
      "L'historique de la borne est encore en lecture : ajoutez les rapports une fois ses sessions affichées.",
    ])
  })
})
