// Tempo prices (€/kWh, as typed) that the tests' Tempo tariffs use: blue, white and red, peak and off-peak.
export const PRIX_TEMPO = Object.freeze({
  bleuHp: '0.1612',
  bleuHc: '0.1325',
  blancHp: '0.1871',
  blancHc: '0.1499',
  rougeHp: '0.7060',
  rougeHc: '0.1575',
})
