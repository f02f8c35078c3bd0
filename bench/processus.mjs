// The processes of the application: the executable and every process under it (the page's
// QtWebEngineProcess processes), with their memory read from /proc.
import { readFileSync, readdirSync } from 'node:fs'

function champ(fichier, nom) {
  try {
    const ligne = readFileSync(fichier, 'utf8').split('\n').find((l) => l.startsWith(nom + ':'))
    return ligne ? Number(ligne.split(/\s+/)[1]) : 0 // kB
  } catch {
    return 0 // the process has just ended
  }
}

function arbre(racine) {
  const parents = new Map()
  for (const d of readdirSync('/proc')) {
    if (!/^\d+$/.test(d)) continue
    try {
      const stat = readFileSync(`/proc/${d}/stat`, 'utf8')
      const apres = stat.slice(stat.lastIndexOf(')') + 2).split(' ')
      if (apres[0] !== 'Z') parents.set(Number(d), Number(apres[1]))
    } catch {}
  }
  const membres = [racine]
  for (let i = 0; i < membres.length; i++) {
    for (const [pid, ppid] of parents) if (ppid === membres[i]) membres.push(pid)
  }
  return membres.filter((p) => parents.has(p))
}

// In kB: the sum of their PSS (shared pages shared out), of their RSS, of their peaks (VmHWM).
export function memoire(racine) {
  const pids = arbre(racine)
  const somme = (f, nom) => pids.reduce((s, p) => s + champ(`/proc/${p}/${f}`, nom), 0)
  return { processus: pids.length, pss: somme('smaps_rollup', 'Pss'), rss: somme('status', 'VmRSS'), hwm: somme('status', 'VmHWM') }
}
