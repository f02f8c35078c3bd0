// Work that would hold the window, done on a background thread of the page (a Web Worker loaded from
// the page's own files): the readings its caller names, such as those of the files the user opens,
// whose bounds make a reading take up to a few hundred milliseconds. Where no worker runs (it did not
// load: the console says why; or outside a browser), the same reading runs in the page.

/**
 * A background thread made by `creer()` (a Worker that answers { numero, resultat } or { numero, faute }
 * to each { numero, nom, donnees }, after { numero, partie } for each part of a large answer's `suite`),
 * running the readings `travaux` (name → function of plain data) when it cannot. Gives
 * `executer(nom, donnees)`: resolves with the reading's answer (its parts as its `suite` again), rejects
 * with an Error on a fault of the reading itself.
 */
export function filDeTravail(creer, travaux) {
  // The worker, made on first use; false once it has failed, and every reading is the page's.
  let travailleur = null
  let dernier = 0
  // Readings sent and not answered yet: number → { nom, donnees, resolve, reject }.
  const enCours = new Map()

  const dansLaPage = ({ nom, donnees, resolve, reject }) => {
    try {
      resolve(travaux[nom](donnees))
    } catch (erreur) {
      reject(erreur)
    }
  }

  const recevoir = ({ data }) => {
    const lecture = enCours.get(data?.numero)
    if (!lecture) return
    if ('partie' in data) {
      lecture.parties.push(data.partie)
      return
    }
    enCours.delete(data.numero)
    if ('faute' in data) lecture.reject(new Error(data.faute))
    else if (lecture.parties.length > 0)
      lecture.resolve({ ...data.resultat, suite: lecture.parties })
    else lecture.resolve(data.resultat)
  }

  // The worker cannot run: the readings sent to it are done in the page, and every later one.
  const abandonner = (raison) => {
    if (travailleur) travailleur.terminate()
    travailleur = false
    console.error('lectures en arrière-plan indisponibles :', raison)
    const restes = [...enCours.values()]
    enCours.clear()
    for (const lecture of restes) dansLaPage(lecture)
  }

  const ouvrir = () => {
    if (travailleur !== null) return travailleur
    if (typeof Worker !== 'function') return (travailleur = false)
    try {
      travailleur = creer()
    } catch (erreur) {
      abandonner(String(erreur?.message ?? erreur))
      return false
    }
    travailleur.onmessage = recevoir
    // A script that does not load, or an answer that cannot cross: the page does it instead.
    travailleur.onerror = (evenement) => {
      evenement.preventDefault?.()
      abandonner(evenement.message || 'le script du fil ne se charge pas')
    }
    travailleur.onmessageerror = () => abandonner('une réponse du fil est illisible')
    return travailleur
  }

  return function executer(nom, donnees) {
    return new Promise((resolve, reject) => {
      const lecture = { nom, donnees, resolve, reject, parties: [] }
      const fil = ouvrir()
      if (!fil) {
        dansLaPage(lecture)
        return
      }
      const numero = ++dernier
      enCours.set(numero, lecture)
      try {
        fil.postMessage({ numero, nom, donnees })
      } catch (erreur) {
        enCours.delete(numero)
        abandonner(String(erreur?.message ?? erreur))
        dansLaPage(lecture)
      }
    })
  }
}
