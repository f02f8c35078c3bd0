// The values the views derive from the page's state (etat.js): sessions, period, costs under the settings,
// and the sums and notes the screen and the paper show. Loaded with the dashboard.

import { computed, ref, shallowRef, watch } from 'vue'
import * as rapport from './rapport.js'
import * as periodes from '../sessions/periodes.js'
import { etapesModele, modeleSessions, secondeLimite } from '../sessions/sessions.js'
import { entreesFusionnees, etapesNoms } from '../sessions/fusion.js'
import { faitsMemoire, plusAncienneSession } from '../sessions/memoire.js'
import { estChiffre, lirePrix, textePrix } from '../tarifs/tarifs.js'
import { texteOption } from '../tarifs/tarification.js'
import { lireTarifs } from '../tarifs/lectureTarifs.js'
import {
  PUISSANCE_DEFAUT,
  coutsChiffres,
  coutsDesSessions,
  etapesCouts,
  lirePuissance,
  phraseRepartition,
  texteCouleurs,
  totaux,
} from '../tarifs/repartition.js'
import { texteArrondi } from '../commun/argent.js'
import { labelJourComplet } from '../commun/calendrier.js'
import { sousTotauxParMois } from './sousTotaux.js'
import * as tableauCompact from './tableauCompact.js'
import { barresGraphique } from './graphique.js'
import { reglagesDuPanneau } from '../formats/saisiesTarifs.js'
import { enTranches } from './enTranches.js'
import { TEXTES } from '../textes.js'

import { etat } from '../etat.js'

/**
 * The sessions of the history and of the earlier reports added, built once when the history arrives or
 * a report is added or removed.
 */
export const sessions = computed(() => {
  const maintenant = new Date()
  return modeleSessions(
    entreesFusionnees(
      etat.historiqueActuel?.entrees,
      etat.rapportsAjoutes,
      secondeLimite(maintenant),
    ),
    maintenant,
  )
})

export const moisDisponibles = computed(() => periodes.moisDisponibles(sessions.value))

export const anneesDisponibles = computed(() => periodes.anneesDisponibles(sessions.value))

// What the dashboard shows: a month, everything, a year or a range of days.
export const filtre = computed(() => ({
  modeFiltre: etat.modeFiltre,
  moisSelectionne: etat.moisSelectionne,
  annee: etat.anneeSelectionnee,
  du: etat.periodeDu,
  au: etat.periodeAu,
}))

export const estBilan = computed(() => etat.modeFiltre === 'annee' || etat.modeFiltre === 'periode')

export const erreurPeriode = computed(() =>
  etat.modeFiltre === 'periode'
    ? (periodes.lirePeriode(etat.periodeDu, etat.periodeAu).erreur ?? '')
    : '',
)

/** The rows on screen: every session of the period, the left-out ones included. */
export const sessionsAffichees = computed(() =>
  periodes.sessionsDuFiltre(sessions.value, filtre.value),
)

/** The sessions the report counts: those of the period that are not left out. */
export const sessionsRapport = computed(() =>
  etat.exclues.size === 0
    ? sessionsAffichees.value
    : sessionsAffichees.value.filter((s) => !etat.exclues.has(s.cle)),
)

/** The left-out sessions of the period, which the paper names under the list. */
export const sessionsExclues = computed(() =>
  etat.exclues.size === 0 ? [] : sessionsAffichees.value.filter((s) => etat.exclues.has(s.cle)),
)

/** The price field's reading: an exact decimal, or null when it holds no price. */
export const prixKwh = computed(() => lirePrix(etat.saisiePrix))

/** "0.25", or '' when no price above 0 is typed. */
export const textePrixKwh = computed(() =>
  prixKwh.value && prixKwh.value.n > 0n ? textePrix(prixKwh.value) : '',
)

/**
 * The dated tariffs typed in the panel's list: { tarifs, oldest first, erreurs: the French texts of
 * what could not be read }. A tariff with an error costs nothing.
 */
export const listeTarifs = computed(() => lireTarifs(etat.reglages.tarifsSaisis))

/** The split's power typed: { ok: power } or { erreur }. */
export const lecturePuissance = computed(() => lirePuissance(etat.reglages.puissanceTexte))

/** The split the costs follow: the typed power when it reads, else 7.4 kW. */
export const repartition = computed(() => ({
  mode: etat.reglages.repartitionMode,
  puissance: lecturePuissance.value.ok ?? PUISSANCE_DEFAUT,
}))

export const phraseRepartitionRapport = computed(() => phraseRepartition(repartition.value))

// How sessions are costed: the dated list when it holds a tariff, else the single price (Base).
export const tarification = computed(() => ({
  tarifs: listeTarifs.value.tarifs,
  prix: prixKwh.value,
}))

// Past this many sessions, their costs made again for other tariffs or another split (a keystroke in a
// price field costs every session again) are made a few milliseconds a frame, the page saying so
// meanwhile, and shown once they are all made: the rows and the paper never mix two settings' costs.
const SESSIONS_EN_TRANCHES = 1000

/**
 * The tariffs and split the costs shown were made with: those typed, once their costs are all made;
 * { tarification, repartition }.
 */
const pourCouts = shallowRef(null)

/** Costs are being made for tariffs or a split just typed: those shown are still the ones before. */
export const calculCoutsEnCours = ref(false)

let calcul = null
watch(
  [tarification, repartition],
  ([t, r]) => {
    calcul?.arreter()
    calcul = null
    const cible = { tarification: t, repartition: r }
    if (!pourCouts.value || sessions.value.length <= SESSIONS_EN_TRANCHES) {
      pourCouts.value = cible
      calculCoutsEnCours.value = false
      return
    }
    calculCoutsEnCours.value = true
    calcul = enTranches(etapesCouts(sessions.value, t, r), () => {
      calcul = null
      pourCouts.value = cible
      calculCoutsEnCours.value = false
    })
  },
  { immediate: true, flush: 'sync' },
)

/** The costs of what was typed, made now if they are still being made: for what is printed or saved. */
export function coutsAJour() {
  calcul?.terminer()
}

/**
 * Makes ahead, a few milliseconds a frame (enTranches), what the list will be once `rapports` are the
 * earlier reports added: their sessions named, merged with the station's, modelled and costed under the
 * settings in force, all kept for when the list changes, which then takes them within a frame. Resolves
 * once done; what it makes is the list's own work, done earlier, never another list.
 */
export function preparerSessions(rapports) {
  const maintenant = new Date()
  function* etapes() {
    for (const r of rapports) yield* etapesNoms(r.sessions)
    const entrees = entreesFusionnees(
      etat.historiqueActuel?.entrees,
      rapports,
      secondeLimite(maintenant),
    )
    yield
    const modele = yield* etapesModele(entrees, maintenant)
    yield* etapesCouts(modele, pourCouts.value.tarification, pourCouts.value.repartition)
  }
  return new Promise((resolve) => enTranches(etapes(), resolve))
}

export const avecListePrix = computed(() => pourCouts.value.tarification.tarifs.length > 0)

// A cost is shown with the dated list, or with the single price above 0 when no list is kept.
export const chiffre = computed(() => estChiffre(pourCouts.value.tarification))

/**
 * Each session's cost and its energy per price class (repartition.js), made once per history and
 * settings, indexed by `cle`: a switch of period only picks and adds them, and what the list's
 * sessions cost under these settings before is taken again.
 */
export const coutsDetail = computed(() =>
  coutsDesSessions(sessions.value, pourCouts.value.tarification, pourCouts.value.repartition),
)

/** The rows' rounded costs as the lists, the CSV and the monthly lines read them (coutsChiffres). */
export const couts = computed(() => coutsChiffres(sessions.value, coutsDetail.value))

const textesCouts = computed(() => {
  const textes = new Map()
  for (const [cle, c] of couts.value) textes.set(cle, rapport.texteEuros(c.centimes))
  return textes
})

/** A row's cost as the screen and the paper write it; empty when no price is in force for it. */
export function texteCoutLigne(session) {
  return textesCouts.value.get(session.cle) ?? ''
}

/** A row's cost detail: { classes, prixMaximal, joursTempo, … } (repartition.js coutSession). */
export function coutDetailLigne(session) {
  return coutsDetail.value[session.cle]
}

/** The sums of the counted sessions: per month, in all, and the tariffs used (repartition.js totaux). */
export const sommes = computed(() => totaux(sessionsRapport.value, coutsDetail.value))

/** Whether the rows show their energy per class: a tariff other than Base costs one of them. */
export const avecClasses = computed(() => sommes.value.total.classes.some((c) => c.cle !== 'base'))

// Each row's energy per class ("HP 14.80 kWh · HC 7.40 kWh", with its Tempo days' colours), made once
// per history and settings; none for a row costed at Base or not costed.
const textesClasses = computed(() => {
  const textes = new Map()
  for (const s of sessions.value) {
    const c = coutsDetail.value[s.cle]
    if (!c?.classes.some((x) => x.cle !== 'base')) continue
    const morceaux = c.classes.map((x) =>
      TEXTES.classeEnergie(TEXTES.nomsClasses[x.cle], x.energieTexte),
    )
    const couleurs = texteCouleurs(c)
    if (couleurs) morceaux.push(TEXTES.jourTempo(couleurs))
    textes.set(s.cle, morceaux.join(TEXTES.separateurInfos))
  }
  return textes
})

/** A row's energy per price class as the screen and the paper write it; '' under Base. */
export function texteClassesLigne(session) {
  return textesClasses.value.get(session.cle) ?? ''
}

/** The paper's note on ⚠️ rows costed at the highest price of their day, when one is. */
export const notePrixMaximal = computed(() =>
  avecClasses.value && sommes.value.total.prixMaximal > 0 ? TEXTES.notePrixMaximal : '',
)

/** Under the list of tariffs: how many sessions of the period no tariff of the list covers. */
export const remarqueListe = computed(() => {
  const premier = listeTarifs.value.tarifs[0]
  const n = sommes.value.total.sansPrix
  return premier && n > 0 ? TEXTES.sessionsSansPrix(n, labelJourComplet(premier.depuis)) : ''
})

/**
 * The tariffs of the dated list the period used, as the paper lists them (rapport.js lignesPrixUtilise);
 * none for the single price, which the report's header gives.
 */
export const tarifsUtilises = computed(() =>
  avecListePrix.value
    ? sommes.value.tarifsUtilises.map((u) => ({
        cle: u.tarif.depuis,
        lignes: rapport.lignesPrixUtilise(u),
      }))
    : [],
)

// In whole cents (a BigInt): the sum of the counted rows' costs.
export const coutTotal = computed(() => sommes.value.total.centimes)

export const barres = computed(() => barresGraphique(sessions.value, filtre.value, etat.exclues))

export const sousTotaux = computed(() => {
  if (!estBilan.value) return []
  const classes = new Map(sommes.value.mois.map((m) => [m.mois, m.classes]))
  return sousTotauxParMois(sessionsRapport.value, couts.value).map((l) => ({
    ...l,
    classes: classes.get(l.mois) ?? [],
  }))
})

export const totalKwh = computed(() => rapport.totalKwh(sessionsRapport.value))

// The rows print their energy to 0.1 kWh, the compact table of a year or a range to 0.01 kWh: when they
// do not add up to the totals, a line says why ('' when they do).
export const noteEnergies = computed(() => {
  const compact = estBilan.value
  const due = rapport.noteEnergiesDue(
    sessionsRapport.value,
    sousTotaux.value.length > 0,
    compact ? 2 : 1,
  )
  if (!due) return ''
  return compact ? TEXTES.noteEnergiesCompactes : TEXTES.noteEnergies
})

// Each session's texts in the compact table of a year or a range, made once per history and settings.
const textesCompacts = computed(() => {
  const textes = new Map()
  for (const s of sessions.value) {
    textes.set(s.cle, tableauCompact.textesCompacts(s, coutsDetail.value[s.cle]))
  }
  return textes
})

/**
 * The compact table a year or a range of days prints its counted sessions in (paper only): { classes
 * (the price classes with a column: those the period uses, when one is not Base), lignes, avecMarques
 * (whether a line has a mark), avecSources (whether a line comes from an earlier report) }; null for a month or the whole history, whose rows print as on screen.
 */
export const tableauSessions = computed(() => {
  if (!estBilan.value || sessionsRapport.value.length === 0) return null
  const classes = avecClasses.value ? sommes.value.total.classes.map((c) => c.cle) : []
  const lignes = tableauCompact.lignesCompactes(sessionsRapport.value, {
    textes: textesCompacts.value,
    mois: sousTotaux.value,
    classes,
    avecAnnee: avecAnnee.value,
    prixMaximalDit: notePrixMaximal.value !== '',
  })
  return {
    classes,
    lignes,
    avecMarques: lignes.some((l) => l.marques),
    // The short mark of the lines from an earlier report is said in words under the table.
    avecSources: sessionsRapport.value.some((s) => s.source),
  }
})

export const avecAnnee = computed(() => rapport.plusieursAnnees(sessionsAffichees.value))

export const legendeHorloge = computed(() => rapport.aUneHorlogeIncorrecte(sessionsRapport.value))

export const kilometrage = computed(() => rapport.lireKilometrage(etat.reglages))

/** The day of the oldest dated session held (the station's or a report's), once per list of sessions. */
const plusAncienne = computed(() => plusAncienneSession(sessions.value))

/** What the station's memory holds, and whether the period begins before the oldest session held. */
export const memoire = computed(() =>
  faitsMemoire(plusAncienne.value, etat.historiqueActuel?.total_enregistrements, filtre.value),
)

/** The sentence on what the report may lack ('' when the period holds every session it could). */
function phraseMemoire(ecran) {
  const m = memoire.value
  if (!m.periodeAvantPlusAncienne) return ''
  return TEXTES.noteMemoire(labelJourComplet(m.plusAncienneSession), m.bornePleine, ecran)
}

/** The sentence under the period chooser (it names where to add earlier reports) and on paper. */
export const noteMemoireEcran = computed(() => phraseMemoire(true))
export const noteMemoirePapier = computed(() => phraseMemoire(false))

/**
 * The dashboard's one line on what the paper will carry, its tariffs named as the panel names them: a
 * single Base tariff with its price, else their options.
 */
export const resumeReglages = computed(() => {
  const tarifs = listeTarifs.value.tarifs
  const base = tarifs.length === 1 && tarifs[0].prix.base
  return rapport.resumeReglages(
    etat.reglages,
    textePrixKwh.value,
    base
      ? [TEXTES.resumeTarifBase(texteArrondi(base, base.e))]
      : tarifs.map((t) => texteOption(t.option)),
  )
})

/**
 * What is wrong in the settings panel ('' when nothing is), as the panel says it beside its field: the
 * odometer, then the tariffs (each named by its number), then the split's power; with how many more.
 */
export const erreurReglages = computed(() => {
  const erreurs = [
    kilometrage.value.erreur,
    ...listeTarifs.value.erreurs,
    lecturePuissance.value.erreur,
  ].filter(Boolean)
  if (erreurs.length === 0) return ''
  return erreurs[0] + (erreurs.length > 1 ? TEXTES.autresErreursReglages(erreurs.length - 1) : '')
})

/**
 * The settings as a settings file and rapport.json hold them; what is saved or printed only while
 * erreurReglages is empty.
 */
export const reglagesDuFichier = computed(() =>
  reglagesDuPanneau(etat.reglages, kilometrage.value, listeTarifs.value.tarifs, repartition.value),
)

/**
 * Why the report cannot be printed or exported now ('' when it can): a period that cannot be read, or a
 * setting of the panel that is refused, which would cost the paper and the CSV without it.
 */
export const erreurImpression = computed(() => erreurPeriode.value || erreurReglages.value)

/** The reason shown beside the buttons after a refused print or export, while it holds. */
export const refus = computed(() => {
  if (etat.refusDemande === 'fichiers') return etat.refusFichiers
  return etat.refusDemande === 'impression' || etat.refusDemande === 'csv'
    ? erreurImpression.value
    : ''
})

watch(
  moisDisponibles,
  (disponibles) => {
    etat.moisSelectionne = periodes.moisParDefaut(disponibles, etat.moisSelectionne)
  },
  { immediate: true },
)

// Another period: the reason for a refusal given for the last one goes.
watch(filtre, () => {
  etat.refusDemande = ''
})
