// What a built page (ui/dist) loads before its first paint: index.html itself (with the styles and
// the markup written in it), the scripts and style sheets it names, and every module they import
// statically (not those imported with import(), which come later). Bytes as served and compressed
// with gzip -9, per file and in all.
//   node bench/app/avant_peinture.mjs [DIST ...]   (default ui/dist)
import { readFileSync } from 'node:fs'
import { dirname, join, posix } from 'node:path'
import { gzipSync } from 'node:zlib'

function fichiersAvantPeinture(dist) {
  const html = readFileSync(join(dist, 'index.html'), 'utf8')
  const scripts = []
  const styles = []
  for (const [balise] of html.matchAll(/<(script|link)\b[^>]*>/g)) {
    const adresse = /\b(?:src|href)="([^"]+)"/.exec(balise)?.[1]
    if (!adresse || /^[a-z]+:/i.test(adresse)) continue
    if (balise.startsWith('<script') && /type="module"/.test(balise)) scripts.push(adresse)
    else if (/rel="modulepreload"/.test(balise)) scripts.push(adresse)
    else if (/rel="stylesheet"/.test(balise)) styles.push(adresse)
  }
  // Static imports only: `import"./x.js"` and `… from"./x.js"`; `import("./x.js")` is left out.
  const vus = new Set()
  const suivre = (chemin) => {
    const propre = posix.normalize(chemin.startsWith('/') ? chemin : '/' + chemin)
    if (vus.has(propre)) return
    vus.add(propre)
    const texte = readFileSync(join(dist, propre), 'utf8')
    for (const m of texte.matchAll(/(?:\bfrom|\bimport)\s*["'`]([^"'`]+\.js)["'`]/g)) {
      suivre(posix.join(posix.dirname(propre), m[1]))
    }
  }
  scripts.forEach(suivre)
  const decrire = (chemin) => {
    const octets = readFileSync(join(dist, chemin))
    return { chemin, octets: octets.length, gzip: gzipSync(octets, { level: 9 }).length }
  }
  const enLigne = [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((m) => Buffer.from(m[1])).reduce((s, b) => s + b.length, 0)
  return { document: { ...decrire('/index.html'), enLigne }, scripts: [...vus].map(decrire), styles: styles.map(decrire) }
}

const somme = (liste, cle) => liste.reduce((s, f) => s + f[cle], 0)
const dossiers = process.argv.slice(2)
for (const dist of dossiers.length ? dossiers : [join(dirname(new URL(import.meta.url).pathname), '../../ui/dist')]) {
  const { document, scripts, styles } = fichiersAvantPeinture(dist)
  console.log(
    `${dist} : avant la première peinture, index.html ${document.octets} octets (${document.gzip} compressés,` +
      ` dont ${document.enLigne} de styles écrits dedans), script ${somme(scripts, 'octets')} octets` +
      ` (${somme(scripts, 'gzip')} compressés), feuilles de style ${somme(styles, 'octets')} octets (${somme(styles, 'gzip')} compressés)`,
  )
  for (const f of [...scripts, ...styles]) console.log(`  ${f.chemin} ${f.octets} (${f.gzip})`)
}
